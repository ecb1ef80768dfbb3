// The commands that compare and merge two copies of a safe: diff and merge.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/SafeAccess.h"
#include "cli/TreePath.h"

#include "document/PathName.h"
#include "document/SafeDiff.h"
#include "document/SafeMerge.h"
#include "resources/Texts.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kNoValue = QStringLiteral("(none)");

QString ShownValue(const std::optional<QString> &value, bool showValues)
{
    if (!value)
        return kNoValue;
    return showValues ? VisibleText(*value) : Texts::kHiddenValue;
}

// The place of a difference: the item's path, or with what else of it the difference is
// about ("Web/Mail: attribute Color"); a value's name is escaped as paths escape names.
QString DifferencePlace(const SafeDifference &difference)
{
    if (difference.part == ItemPart::Named)
        return PartPlace(difference.path, difference.part, EscapeName(difference.valueName));
    return PartPlace(difference.path, difference.part, difference.valueName);
}

QString DifferenceLine(const SafeDifference &difference, bool showValues)
{
    switch (difference.kind) {
    case DifferenceKind::Added:
        return QStringLiteral("+ ") + DifferencePlace(difference);
    case DifferenceKind::Removed:
        return QStringLiteral("- ") + DifferencePlace(difference);
    case DifferenceKind::Changed:
        break;
    }
    if (difference.part == ItemPart::Order)
        return QStringLiteral("~ ") + DifferencePlace(difference);
    return QStringLiteral("~ %1: %2 -> %3")
        .arg(DifferencePlace(difference), ShownValue(difference.before, showValues),
             ShownValue(difference.after, showValues));
}

// A value's text for JSON: null where the safe lacks the value. Only called with
// --show-values; hidden texts are left out of the object altogether.
QJsonValue JsonValue(const std::optional<QString> &value)
{
    if (!value)
        return QJsonValue::Null;
    return *value;
}

// Paths in JSON leave out a category's trailing "/", which the kind already says.
QString JsonPath(const SafeDifference &difference)
{
    if (difference.isCategory && difference.path.endsWith(QLatin1Char('/')))
        return difference.path.chopped(1);
    return difference.path;
}

QJsonObject DifferenceObject(const SafeDifference &difference, bool showValues)
{
    static const QString changes[]
        = {QStringLiteral("added"), QStringLiteral("removed"), QStringLiteral("changed")};
    QJsonObject object{
        {QStringLiteral("change"), changes[static_cast<int>(difference.kind)]},
        {QStringLiteral("kind"),
         difference.isCategory ? QStringLiteral("category") : QStringLiteral("card")},
        {QStringLiteral("path"), JsonPath(difference)},
    };
    static const QString parts[] = {{},
                                    QStringLiteral("attribute"),
                                    QStringLiteral("comment"),
                                    QStringLiteral("processing-instruction"),
                                    QStringLiteral("text"),
                                    QStringLiteral("order")};
    if (difference.part != ItemPart::Named)
        object.insert(QStringLiteral("part"), parts[static_cast<int>(difference.part)]);
    const bool named
        = difference.part == ItemPart::Attribute
          || difference.part == ItemPart::ProcessingInstruction
          || (difference.part == ItemPart::Named && difference.kind == DifferenceKind::Changed);
    if (named)
        object.insert(QStringLiteral("name"), difference.valueName);
    if (difference.kind != DifferenceKind::Changed || difference.part == ItemPart::Order)
        return object;
    if (showValues) {
        object.insert(QStringLiteral("before"), JsonValue(difference.before));
        object.insert(QStringLiteral("after"), JsonValue(difference.after));
    }
    return object;
}

QString DiffText(const std::vector<SafeDifference> &differences, bool showValues)
{
    QString text;
    for (const SafeDifference &difference : differences)
        text += DifferenceLine(difference, showValues) + QLatin1Char('\n');
    return text;
}

QString DiffJson(const std::vector<SafeDifference> &differences, bool showValues)
{
    QJsonArray list;
    for (const SafeDifference &difference : differences)
        list.append(DifferenceObject(difference, showValues));
    const QJsonObject root{{QStringLiteral("equal"), differences.empty()},
                           {QStringLiteral("differences"), list}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

LoadedSafe LoadNamed(const QString &path, CodePage codePage, const QStringList &known, SafeUse use)
{
    return LoadSafeWith(path, codePage, CliTexts::kPasswordForPrompt.arg(path), known, use);
}

bool SameFile(const QString &first, const QString &second)
{
    if (QFileInfo(first).absoluteFilePath() == QFileInfo(second).absoluteFilePath())
        return true;
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

} // namespace

CliStatus RunDiff(const CommandContext &context)
{
    const LoadedSafe first
        = LoadNamed(context.arguments.at(0), context.codePage, {}, SafeUse::Read);
    if (!first.status.Ok())
        return first.status;
    const LoadedSafe second
        = LoadNamed(context.arguments.at(1), context.codePage, {first.password}, SafeUse::Read);
    if (!second.status.Ok())
        return second.status;
    const std::vector<SafeDifference> differences = DiffSafes(first.document, second.document);
    const bool showValues = context.options.isSet(CliOption::kShowValues);
    const CliStatus written
        = WriteOutput(context.options.isSet(CliOption::kJson) ? DiffJson(differences, showValues)
                                                              : DiffText(differences, showValues));
    if (!written.Ok())
        return written;
    return differences.empty() ? CliStatus::Success()
                               : CliStatus::Failure(ExitCode::Different, QString());
}

CliStatus RunMerge(const CommandContext &context)
{
    const QString &oursPath = context.arguments.at(0);
    const QString &theirsPath = context.arguments.at(1);
    const QString output = context.options.isSet(CliOption::kOutput)
                               ? context.options.value(CliOption::kOutput)
                               : oursPath;
    // Written back in place, OURS is read under its lock, so a change made meanwhile is
    // merged in rather than overwritten.
    const SafeUse oursUse = SameFile(output, oursPath) ? SafeUse::Change : SafeUse::Read;
    const LoadedSafe ours = LoadNamed(oursPath, context.codePage, {}, oursUse);
    if (!ours.status.Ok())
        return ours.status;
    const LoadedSafe theirs
        = LoadNamed(theirsPath, context.codePage, {ours.password}, SafeUse::Read);
    if (!theirs.status.Ok())
        return theirs.status;
    SafeDocument base;
    if (context.options.isSet(CliOption::kBase)) {
        const LoadedSafe loaded
            = LoadNamed(context.options.value(CliOption::kBase), context.codePage,
                        {ours.password, theirs.password}, SafeUse::Read);
        if (!loaded.status.Ok())
            return loaded.status;
        base = loaded.document;
    }
    const MergeResult merged = MergeSafes(base, ours.document, theirs.document);
    const CliStatus stored = StoreSafe(merged.document, output, ours.key, context.codePage);
    if (!stored.Ok())
        return stored;
    const CliStatus written = WriteOutput(VisibleLines(merged.report.Text()) + QLatin1Char('\n'));
    if (!written.Ok() || !merged.report.HasConflicts())
        return written;
    return CliStatus::Failure(
        ExitCode::Different,
        CliTexts::kKeptConflicts.arg(merged.report.Count(MergeChange::Conflict)).arg(output));
}
