#pragma once

#include <QString>

// How hard a password is to guess, as the zxcvbn estimator judges it: common words,
// names, keyboard walks, dates and repeats count for little, so "Password1" is weak
// however many kinds of characters it holds.
class PasswordStrength
{
public:
    // The five steps of the meter, from a password guessed at once to one beyond reach.
    enum class Score { VeryWeak = 0, Weak = 1, Fair = 2, Good = 3, Strong = 4 };

    // An attacker who has the safe file tries this many passwords a second: the safe's
    // key derivation is slow on purpose.
    static constexpr double kGuessesPerSecond = 1e4;

    // Estimates the strength of `password`; the text is passed to the estimator as UTF-8
    // in a buffer that is wiped afterwards.
    [[nodiscard]] static PasswordStrength Estimate(const QString &password);

    Score Rating() const { return m_score; }
    // The estimator's measure: about 2 to this power guesses find the password.
    double Bits() const { return m_bits; }
    // "very weak", "weak", "fair", "good" or "strong".
    QString Word() const;
    // How long guessing takes at kGuessesPerSecond: "less than a second", "about 3 hours",
    // "centuries".
    QString GuessTime() const;
    // The meter's line: "Strength: weak (guessed in about 2 minutes)".
    QString Summary() const;
    // Weak enough that the program asks before taking it as a safe password.
    bool IsWeak() const { return m_score <= Score::Weak; }

    // A duration in seconds in words, as GuessTime gives it.
    [[nodiscard]] static QString DurationText(double seconds);

private:
    PasswordStrength(double bits, Score score)
        : m_bits(bits)
        , m_score(score)
    {}

    double m_bits = 0;
    Score m_score = Score::VeryWeak;
};
