// The commands that compare and merge two copies of a safe: diff and merge.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"
#include "document/TreePath.h"

#include "document/PathName.h"
#include "document/SafeDiff.h"
#include "document/SafeMerge.h"
#include "resources/Texts.h"
#include "session/MergedKey.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <future>
#include <optional>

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
    // "Web/Mail/" becomes "Web/Mail" for a category; the path of a card is returned unchanged.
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

// Equal safes give an empty text, so nothing is printed for them.
QString DiffText(const std::vector<SafeDifference> &differences, bool showValues)
{
    QString text;
    for (const SafeDifference &difference : differences)
        text += DifferenceLine(difference, showValues) + QLatin1Char('\n');
    return text;
}

// The root object is written even when nothing differs, with "equal" true and an empty list, so a
// reader always gets a whole document.
QString DiffJson(const std::vector<SafeDifference> &differences, bool showValues)
{
    QJsonArray list;
    for (const SafeDifference &difference : differences)
        list.append(DifferenceObject(difference, showValues));
    const QJsonObject root{{QStringLiteral("equal"), differences.empty()},
                           {QStringLiteral("differences"), list}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

LoadedSafe LoadNamed(const QString &path, CodePage codePage, const QStringList &known)
{
    return LoadSafeWith(path, codePage, CliTexts::kPasswordForPrompt.arg(path), known,
                        SafeUse::Read);
}

bool SameFile(const QString &first, const QString &second)
{
    // Comparing absolute paths also works for an output that does not exist yet. The canonical
    // paths then catch two names of one file joined by a symbolic link. They are empty for a
    // missing file, so without the check for empty, two missing files would count as the same.
    if (QFileInfo(first).absoluteFilePath() == QFileInfo(second).absoluteFilePath())
        return true;
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

} // namespace

CliStatus RunDiff(const CommandContext &context)
{
    const QString &firstPath = context.arguments.at(0);
    const QString &secondPath = context.arguments.at(1);
    const LoadedPair safes = LoadSafePair(firstPath, secondPath, context.codePage,
                                          CliTexts::kPasswordForPrompt.arg(firstPath),
                                          CliTexts::kPasswordForPrompt.arg(secondPath));
    if (!safes.first.status.Ok())
        return safes.first.status;
    if (!safes.second.status.Ok())
        return safes.second.status;
    const std::vector<SafeDifference> differences
        = DiffSafes(safes.first.document, safes.second.document);
    const bool showValues = context.options.isSet(CliOption::kShowValues);
    const CliStatus written
        = WriteOutput(context.options.isSet(CliOption::kJson) ? DiffJson(differences, showValues)
                                                              : DiffText(differences, showValues));
    if (!written.Ok())
        return written;
    return differences.empty() ? CliStatus::Success()
                               : CliStatus::Failure(ExitCode::Different, QString());
}

namespace {

// The copy both started from: none without --base, and none for an empty file, which is
// what git gives a merge of two copies added on both sides.
struct MergeBase
{
    SafeDocument document;
    std::optional<SafeKey> key;
};

// The path of the base to open, or none: no --base, or an empty file.
std::optional<QString> BasePath(const CommandContext &context)
{
    if (!context.options.isSet(CliOption::kBase))
        return std::nullopt;
    const QString path = context.options.value(CliOption::kBase);
    if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
        return std::nullopt;
    return path;
}

// A copy opened beside ours with our password, or else, now, with `known` and then the
// password asked: the passwords are tried and asked in the order of opening one copy
// after the other.
LoadedSafe FinishOpening(std::future<LoadedSafe> &opening, const QString &path, CodePage codePage,
                         const QStringList &known)
{
    LoadedSafe safe = opening.get();
    if (safe.status.code != ExitCode::WrongPassword)
        return safe;
    return LoadNamed(path, codePage, known);
}

// The three copies of a merge, or why one could not be opened.
struct [[nodiscard]] MergeCopies
{
    CliStatus status;
    LoadedSafe ours;
    LoadedSafe theirs;
    MergeBase base;
};

// Our password is asked first; theirs and the base are then opened with it in threads
// beside ours, since the key derivations, decryptions and parses of the three share
// nothing. What each open says is taken in turn, ours first, as one after the other.
MergeCopies OpenCopies(const CommandContext &context, const QString &oursPath,
                       const QString &theirsPath)
{
    MergeCopies copies;
    const CodePage codePage = context.codePage;
    const AskedSafe asked
        = ReadSafeAsking(oursPath, codePage, CliTexts::kPasswordForPrompt.arg(oursPath));
    if (!asked.status.Ok()) {
        copies.status = asked.status;
        return copies;
    }
    const QStringList first{asked.password};
    // Where no thread can be had, an open runs when its result is asked for.
    constexpr std::launch kBeside = std::launch::async | std::launch::deferred;
    std::future<LoadedSafe> theirsOpening
        = std::async(kBeside, LoadSafeKnown, theirsPath, codePage, first);
    const std::optional<QString> basePath = BasePath(context);
    std::future<LoadedSafe> baseOpening;
    if (basePath)
        baseOpening = std::async(kBeside, LoadSafeKnown, *basePath, codePage, first);
    copies.ours = OpenAskedSafe(asked);
    copies.status = copies.ours.status;
    if (!copies.status.Ok())
        return copies;
    copies.theirs = FinishOpening(theirsOpening, theirsPath, codePage, {});
    copies.status = copies.theirs.status;
    if (!copies.status.Ok() || !basePath)
        return copies;
    QStringList more;
    if (copies.theirs.password != asked.password)
        more.append(copies.theirs.password);
    const LoadedSafe base = FinishOpening(baseOpening, *basePath, codePage, more);
    copies.status = base.status;
    copies.base = {base.document, base.key};
    return copies;
}

struct [[nodiscard]] KeyChoice
{
    CliStatus status;
    KeySide side = KeySide::Ours;
};

// Whose key the merged safe keeps: the copy's that changed it, or the one named.
KeyChoice ChooseKey(const CommandContext &context, const std::optional<SafeKey> &base,
                    const SafeKey &ours, const SafeKey &theirs)
{
    const KeySide side = ChooseMergedKey(base, ours, theirs);
    if (side != KeySide::Conflict)
        return {CliStatus::Success(), side};
    if (!context.options.isSet(CliOption::kPasswordOf))
        return {CliStatus::Failure(ExitCode::KeyConflict, CliTexts::kMergeKeyConflict), side};
    const QString named = context.options.value(CliOption::kPasswordOf);
    if (named == QLatin1String("ours"))
        return {CliStatus::Success(), KeySide::Ours};
    if (named == QLatin1String("theirs"))
        return {CliStatus::Success(), KeySide::Theirs};
    return {CliStatus::Failure(ExitCode::Usage, CliTexts::kBadPasswordOf.arg(named)), side};
}

QString FormatName(const SafeKey &key)
{
    return key.IsStrong() ? QStringLiteral("strong") : QStringLiteral("legacy");
}

// The key the merged safe is written under: ours, theirs, or one of a new password.
struct [[nodiscard]] MergedSafeKey
{
    ~MergedSafeKey() { WipeText(newPassword); }

    CliStatus status;
    KeySide side = KeySide::Ours; // Conflict: a new password, `newKey`
    SafeKey newKey;
    QString newPassword;
};

// The format of the side the merge keeps; when both copies changed it, the strong one if
// either is strong, so a new password never weakens the safe.
SafeFormat NewMergedFormat(const std::optional<SafeKey> &base, const SafeKey &ours,
                           const SafeKey &theirs)
{
    switch (ChooseMergedKey(base, ours, theirs)) {
    case KeySide::Ours:
        return ours.Format();
    case KeySide::Theirs:
        return theirs.Format();
    case KeySide::Conflict:
        break;
    }
    return ours.IsStrong() || theirs.IsStrong() ? SafeFormat::Strong : SafeFormat::Legacy;
}

// Chooses the merged safe's key; a new password is asked, and its key made, here, before
// the safe is locked.
MergedSafeKey DecideMergedKey(const CommandContext &context, const std::optional<SafeKey> &base,
                              const SafeKey &ours, const SafeKey &theirs)
{
    MergedSafeKey decided;
    if (!context.options.isSet(CliOption::kNewPassword)) {
        const KeyChoice choice = ChooseKey(context, base, ours, theirs);
        decided.status = choice.status;
        decided.side = choice.side;
        return decided;
    }
    decided.side = KeySide::Conflict;
    const PasswordReading password = ReadNewPassword(CliTexts::kNewPasswordPrompt);
    if (!password.status.Ok()) {
        decided.status = password.status;
        return decided;
    }
    NewSafeKey key = KeyForNewPassword(NewMergedFormat(base, ours, theirs), password.password);
    decided.status = key.status;
    decided.newKey = std::move(key.key);
    decided.newPassword = password.password;
    return decided;
}

// Writes the merged safe to `output`, or back to OURS under the key decided.
CliStatus StoreMergedSafe(const CommandContext &context, const LoadedSafe &ours,
                          const LoadedSafe &theirs, const SafeDocument &merged,
                          const QString &output, const MergedSafeKey &key)
{
    const SafeKey &written = key.side == KeySide::Conflict ? key.newKey
                             : key.side == KeySide::Theirs ? theirs.key
                                                           : ours.key;
    if (!SameFile(output, context.arguments.at(0)))
        return StoreNewSafe(merged, output, written, context.codePage);
    if (key.side == KeySide::Ours)
        return StoreSafe(ours, merged);
    return RekeySafe(ours, merged, written,
                     key.side == KeySide::Conflict ? key.newPassword : theirs.password);
}

// The report's line on the key, when the merged safe is not under OURS's.
QString KeyLine(const MergedSafeKey &key, const LoadedSafe &theirs, const QString &theirsPath)
{
    if (key.side == KeySide::Conflict)
        return CliTexts::kMergedNewKey.arg(FormatName(key.newKey)) + QLatin1Char('\n');
    if (key.side == KeySide::Theirs)
        return VisibleLines(CliTexts::kMergedKeyOfTheirs.arg(theirsPath, FormatName(theirs.key)))
               + QLatin1Char('\n');
    return {};
}

} // namespace

CliStatus RunMerge(const CommandContext &context)
{
    if (context.options.isSet(CliOption::kNewPassword)
        && context.options.isSet(CliOption::kPasswordOf))
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kPasswordOfAndNewPassword);
    const QString &oursPath = context.arguments.at(0);
    const QString &theirsPath = context.arguments.at(1);
    const QString output = context.options.isSet(CliOption::kOutput)
                               ? context.options.value(CliOption::kOutput)
                               : oursPath;
    MergeCopies copies = OpenCopies(context, oursPath, theirsPath);
    if (!copies.status.Ok())
        return copies.status;
    LoadedSafe &ours = copies.ours;
    const LoadedSafe &theirs = copies.theirs;
    const MergeBase &base = copies.base;
    const MergedSafeKey key = DecideMergedKey(context, base.key, ours.key, theirs.key);
    if (!key.status.Ok())
        return key.status;
    // Written back in place, OURS is locked once every password is in, and read again
    // under the lock, so a change made meanwhile is merged in rather than overwritten.
    if (SameFile(output, oursPath)) {
        StoreOpened now = ours.store->HoldLockAndReread(ours.document);
        if (!now.result.Ok())
            return StoreFailure(now.result, oursPath, context.codePage);
        ours.document = std::move(now.document);
    }
    // Merged in our copy itself: nothing else needs it as it was.
    const MergeReport report = MergeIntoOurs(base.document, ours.document, theirs.document);
    const CliStatus stored = StoreMergedSafe(context, ours, theirs, ours.document, output, key);
    if (!stored.Ok())
        return stored;
    const QString lines
        = VisibleLines(report.Text()) + QLatin1Char('\n') + KeyLine(key, theirs, theirsPath);
    const CliStatus written = WriteOutput(lines);
    if (!written.Ok() || !report.HasConflicts())
        return written;
    return CliStatus::Failure(
        ExitCode::Different,
        CliTexts::kKeptConflicts.arg(report.Count(MergeChange::Conflict)).arg(output));
}
