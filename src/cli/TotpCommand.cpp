// totp: the current code of a card's one-time password, and the shared step that makes it
// for clip --totp as well.
#include "cli/CardCode.h"

#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/JsonOutput.h"
#include "cli/SafeAccess.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "onetime/OtpauthUri.h"

#include <QDateTime>
#include <QJsonObject>

namespace {

// The seconds mean something only when the status is Ok; a failure carries 0.
struct [[nodiscard]] TimeChoice
{
    CliStatus status;
    qint64 unixSeconds = 0;
};

TimeChoice ChosenTime(const QCommandLineParser &options)
{
    if (!options.isSet(CliOption::kAt))
        return {CliStatus::Success(), CurrentUnixTime()};
    bool isNumber = false;
    // A text that is no number, or one too large for 64 bits, also gives 0, so isNumber is what
    // tells it from a real "0". "-5" does parse and is refused by the sign check.
    const qint64 seconds = options.value(CliOption::kAt).toLongLong(&isNumber);
    if (!isNumber || seconds < 0)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kBadTime), 0};
    return {CliStatus::Success(), seconds};
}

} // namespace

// Counts in UTC, so the machine's time zone has no effect on the code.
qint64 CurrentUnixTime()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Looks up the card's one-time password value, parses it as an otpauth URI and computes the code
// for the given second. The time comes in as a parameter, so the clock is not read here.
CardCode CodeOfCard(const NodeHandle &card, const QString &path, qint64 unixSeconds)
{
    const NodeHandle value = FindCardValue(card, Schema::kOneTimePasswordValue);
    if (value.IsNull())
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNoOneTimePassword.arg(
                                                        path, Schema::kOneTimePasswordValue)),
                {}};
    const OtpauthParse parsed = ParseOtpauthUri(value.Text());
    // The value is there but cannot be parsed; the parser's own reason goes into the sentence.
    if (!parsed.Ok())
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kBadOneTimePassword.arg(
                                                        path, Schema::kOneTimePasswordValue,
                                                        OtpauthErrorText(parsed.error))),
                {}};
    // Code and remaining time are taken from the same second, so they belong to the same period.
    // Two clock readings could fall on either side of a change, such as 59 and 60 with a period of
    // 30.
    return {CliStatus::Success(), parsed.password.Code(unixSeconds), parsed.password.Period(),
            parsed.password.SecondsLeft(unixSeconds)};
}

CliStatus RunTotp(const CommandContext &context)
{
    const TimeChoice time = ChosenTime(context.options);
    if (!time.status.Ok())
        return time.status;
    const LoadedSafe safe = LoadSafe(context.arguments.at(0), context.codePage,
                                     CliTexts::kPasswordPrompt, SafeUse::Read);
    if (!safe.status.Ok())
        return safe.status;
    const QString &path = context.arguments.at(1);
    const ItemTarget card = FindItem(safe.document, path, ItemKind::Card);
    if (!card.status.Ok())
        return card.status;
    const CardCode code = CodeOfCard(card.node, path, time.unixSeconds);
    if (!code.status.Ok())
        return code.status;
    // The plain form is the code and a line break only; the period and the seconds left are given
    // with the JSON option.
    if (!context.options.isSet(CliOption::kJson))
        return WriteOutput(code.code + QLatin1Char('\n'));
    return WriteJson({{QStringLiteral("path"), path},
                      {QStringLiteral("code"), code.code},
                      {QStringLiteral("period"), code.period},
                      {QStringLiteral("secondsLeft"), code.secondsLeft}});
}
