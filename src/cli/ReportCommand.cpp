// The command that judges every password of a safe: report.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/JsonOutput.h"
#include "cli/SafeAccess.h"

#include "document/DocumentAccess.h"
#include "document/PathName.h"
#include "health/BreachList.h"
#include "health/PasswordReport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

// Takes a row's index in Rows() and turns the indexes SharingWith gives back into readable paths.
// Both the text line and the JSON object get their reuse list here, so the two outputs name the
// same cards.
QStringList SharingPaths(const PasswordReport &report, int index)
{
    QStringList paths;
    for (int other : report.SharingWith(index))
        paths.append(PasswordReport::PathText(report.Rows()[size_t(other)].path));
    return paths;
}

// A negative age stands for an unknown one and must be tested first, or it would be printed as a
// number: -1 gives "age unknown", 0 gives "changed 0 days ago", 1 takes the singular and 400 gives
// "changed 400 days ago".
QString AgeText(const PasswordReportRow &row)
{
    if (row.ageDays < 0)
        return QStringLiteral("age unknown");
    if (row.ageDays == 1)
        return QStringLiteral("changed 1 day ago");
    return QStringLiteral("changed %1 days ago").arg(row.ageDays);
}

// "Web/Mail: weak, breached 3 times, reused by Web/Shop, changed 400 days ago, not actual"
QString RowLine(const PasswordReport &report, int index, ValueTexts texts)
{
    const PasswordReportRow &row = report.Rows()[size_t(index)];
    // The strength and the age are added for every row, the other parts only when they apply, so
    // the text after the colon keeps one order and the joined list has no gaps.
    QStringList parts{row.strength};
    if (row.Breached())
        parts.append(QStringLiteral("breached %1 times").arg(row.breachCount));
    const QStringList sharing = SharingPaths(report, index);
    if (!sharing.isEmpty())
        parts.append(QStringLiteral("reused by ") + sharing.join(QStringLiteral(", ")));
    parts.append(AgeText(row));
    if (row.notActual)
        parts.append(QStringLiteral("not actual"));
    QString line = PasswordReport::PathText(row.path) + QStringLiteral(": ")
                   + parts.join(QStringLiteral(", ")) + u'\n';
    // The password goes on an indented line of its own, so the commas of the line above separate
    // nothing but the verdicts.
    if (texts == ValueTexts::Shown)
        line += QStringLiteral("  Password: ") + VisibleText(row.password) + u'\n';
    return line;
}

QJsonObject CountsJson(const PasswordReportCounts &counts)
{
    QJsonObject object{{QStringLiteral("cards"), counts.cards},
                       {QStringLiteral("weak"), counts.weak},
                       {QStringLiteral("reusedPasswords"), counts.reusedPasswords},
                       {QStringLiteral("reusingCards"), counts.reusingCards},
                       {QStringLiteral("old"), counts.old},
                       {QStringLiteral("notActual"), counts.notActual},
                       {QStringLiteral("empty"), counts.empty}};
    // Without a breach check the key is left out rather than written as 0, so a script can tell
    // "not checked" from "none found".
    if (counts.breachesChecked)
        object.insert(QStringLiteral("breached"), counts.breached);
    return object;
}

QJsonObject RowJson(const PasswordReport &report, int index, ValueTexts texts)
{
    const PasswordReportRow &row = report.Rows()[size_t(index)];
    // An unknown date or age becomes a JSON null under its usual key: ageDays of -1 is written as
    // null, not as a number a script might compare.
    QJsonObject object{
        {QStringLiteral("path"), PasswordReport::PathText(row.path)},
        {QStringLiteral("strength"), row.strength},
        {QStringLiteral("score"), int(row.score)},
        {QStringLiteral("bits"), row.bits},
        {QStringLiteral("weak"), row.weak},
        {QStringLiteral("empty"), row.empty},
        {QStringLiteral("reusedBy"), QJsonArray::fromStringList(SharingPaths(report, index))},
        {QStringLiteral("lastChange"), row.lastChange.isValid()
                                           ? QJsonValue(row.lastChange.toString(Qt::ISODate))
                                           : QJsonValue()},
        {QStringLiteral("ageDays"), row.ageDays < 0 ? QJsonValue() : QJsonValue(row.ageDays)},
        {QStringLiteral("old"), row.old},
        {QStringLiteral("notActual"), row.notActual}};
    // Zero is written too, as a result of its own; only a negative count leaves the key out. The
    // text line differs: it mentions breaches only when Breached() holds.
    if (row.breachCount >= 0)
        object.insert(QStringLiteral("breachCount"), row.breachCount);
    if (texts == ValueTexts::Shown)
        object.insert(QStringLiteral("password"), row.password);
    return object;
}

CliStatus WriteReport(const PasswordReport &report, const CommandContext &context)
{
    // Passwords stay out of both outputs unless the option asks for them; this one choice is
    // handed to every row.
    const ValueTexts texts
        = context.options.isSet(CliOption::kShowValues) ? ValueTexts::Shown : ValueTexts::Hidden;
    const int count = int(report.Rows().size());
    if (context.options.isSet(CliOption::kJson)) {
        QJsonArray cards;
        for (int index = 0; index < count; ++index)
            cards.append(RowJson(report, index, texts));
        // The JSON is built whole and written in one call, while the text below goes out row by
        // row.
        return WriteJson({{QStringLiteral("counts"), CountsJson(report.Counts())},
                          {QStringLiteral("cards"), cards}});
    }
    if (CliStatus written = WriteOutput(report.CountsText() + u'\n'); !written.Ok())
        return written;
    for (int index = 0; index < count; ++index) {
        // The first failed write ends the loop and its status becomes the command's, so rows
        // already printed stay printed.
        if (CliStatus written = WriteOutput(RowLine(report, index, texts)); !written.Ok())
            return written;
    }
    return CliStatus::Success();
}

} // namespace

CliStatus RunReport(const CommandContext &context)
{
    // The list is opened before the password is asked: a wrong path costs no typing.
    std::unique_ptr<BreachList> breaches;
    // Without the option the pointer stays null, and Build below receives that null in place of a
    // list.
    if (context.options.isSet(CliOption::kBreachList)) {
        breaches = std::make_unique<BreachList>(context.options.value(CliOption::kBreachList));
        if (const BreachList::Error error = breaches->Open(); error != BreachList::Error::None) {
            // Only a list that cannot be opened counts as a read failure; any other error from
            // Open ends the command as a usage error.
            const ExitCode code
                = error == BreachList::Error::CannotOpen ? ExitCode::CannotRead : ExitCode::Usage;
            return CliStatus::Failure(code, breaches->ErrorText(error));
        }
    }
    // Read has to be named because LoadSafe defaults to Change, which would take the write lock
    // and read the safe again.
    const LoadedSafe safe = LoadSafe(context.arguments.at(0), context.codePage,
                                     CliTexts::kPasswordPrompt, SafeUse::Read);
    if (!safe.status.Ok())
        return safe.status;
    // The time is taken once, so all ages are measured from the same moment. Build gets a bare
    // pointer to the list, which this function owns until the report is written.
    const PasswordReport report = PasswordReport::Build(
        CardsElement(safe.document), QDateTime::currentDateTime(), breaches.get());
    return WriteReport(report, context);
}
