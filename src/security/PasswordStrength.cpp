#include "security/PasswordStrength.h"

#include "security/SecretMemory.h"

#include <zxcvbn.h>

#include <cmath>

namespace {

// The number of guesses below which a password earns each step of the meter, as the
// zxcvbn authors draw them: 10^3, 10^6, 10^8 and 10^10 guesses.
constexpr double kStepGuessesLog10[] = {3, 6, 8, 10};

PasswordStrength::Score ScoreOf(double bits)
{
    const double guessesLog10 = bits * std::log10(2.0);
    int step = 0;
    for (double limit : kStepGuessesLog10) {
        if (guessesLog10 < limit)
            break;
        ++step;
    }
    return static_cast<PasswordStrength::Score>(step);
}

struct TimeUnit
{
    double seconds;
    const char *singular;
    const char *plural;
};

constexpr double kMinute = 60;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;
constexpr double kYear = 365.25 * kDay;

// From the largest down: the first unit the time fills at least once names it.
constexpr TimeUnit kTimeUnits[] = {
    {kYear, "year", "years"}, {kDay * 30.44, "month", "months"}, {kDay, "day", "days"},
    {kHour, "hour", "hours"}, {kMinute, "minute", "minutes"},    {1, "second", "seconds"},
};

} // namespace

PasswordStrength PasswordStrength::Estimate(const QString &password)
{
    WipedBytes utf8(password.toUtf8());
    const double bits = ZxcvbnMatch(utf8.Bytes().constData(), nullptr, nullptr);
    return PasswordStrength(bits, ScoreOf(bits));
}

QString PasswordStrength::Word() const
{
    switch (m_score) {
    case Score::VeryWeak:
        return QStringLiteral("very weak");
    case Score::Weak:
        return QStringLiteral("weak");
    case Score::Fair:
        return QStringLiteral("fair");
    case Score::Good:
        return QStringLiteral("good");
    case Score::Strong:
        break;
    }
    return QStringLiteral("strong");
}

QString PasswordStrength::DurationText(double seconds)
{
    if (seconds < 1)
        return QStringLiteral("less than a second");
    if (seconds >= 100 * kYear)
        return QStringLiteral("centuries");
    for (const TimeUnit &unit : kTimeUnits) {
        if (seconds < unit.seconds)
            continue;
        const auto count = static_cast<qint64>(std::llround(seconds / unit.seconds));
        return QStringLiteral("about %1 %2")
            .arg(count)
            .arg(QLatin1String(count == 1 ? unit.singular : unit.plural));
    }
    return QStringLiteral("less than a second");
}

QString PasswordStrength::GuessTime() const
{
    // Half the space is searched on average before the password turns up.
    return DurationText(std::exp2(m_bits - 1) / kGuessesPerSecond);
}

QString PasswordStrength::Summary() const
{
    return QStringLiteral("Strength: %1 (guessed in %2)").arg(Word(), GuessTime());
}
