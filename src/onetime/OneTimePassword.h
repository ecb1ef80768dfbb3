#pragma once

#include <QByteArray>
#include <QString>

// The hash a one-time password is made with.
enum class OtpAlgorithm { Sha1, Sha256, Sha512 };

// A time-based one-time password (TOTP): the shared secret, the hash, the number of
// digits and the seconds each code lasts, and the label an authenticator app shows. Made
// by ParseOtpauthUri or OneTimePasswordFromSecret, which check the parts; the secret is
// wiped when the last copy goes.
class OneTimePassword
{
public:
    static constexpr int kDefaultDigits = 6;
    static constexpr int kDefaultPeriod = 30;
    static constexpr int kFewestDigits = 6;
    static constexpr int kMostDigits = 10;
    static constexpr int kLongestPeriod = 24 * 60 * 60;

    OneTimePassword() = default;
    OneTimePassword(const OneTimePassword &) = default;
    OneTimePassword &operator=(const OneTimePassword &) = default;
    ~OneTimePassword();

    const QByteArray &Secret() const { return m_secret; }
    void SetSecret(const QByteArray &secret);
    OtpAlgorithm Algorithm() const { return m_algorithm; }
    void SetAlgorithm(OtpAlgorithm algorithm) { m_algorithm = algorithm; }
    int Digits() const { return m_digits; }
    // Digits and period outside their ranges are taken as the nearest ends.
    void SetDigits(int digits) { m_digits = qBound(kFewestDigits, digits, kMostDigits); }
    int Period() const { return m_period; }
    void SetPeriod(int period) { m_period = qBound(1, period, kLongestPeriod); }
    // The account's label, such as "Example:alice@example.com", and the issuer apart.
    const QString &Label() const { return m_label; }
    void SetLabel(const QString &label) { m_label = label; }
    const QString &Issuer() const { return m_issuer; }
    void SetIssuer(const QString &issuer) { m_issuer = issuer; }

    // The code for the moment `unixSeconds` (seconds since 1970-01-01 UTC, not before it),
    // with its leading zeros.
    [[nodiscard]] QString Code(qint64 unixSeconds) const;
    // The seconds from `unixSeconds` until the code changes: 1 to the period.
    [[nodiscard]] int SecondsLeft(qint64 unixSeconds) const;

private:
    QByteArray m_secret;
    OtpAlgorithm m_algorithm = OtpAlgorithm::Sha1;
    int m_digits = kDefaultDigits;
    int m_period = kDefaultPeriod;
    QString m_label;
    QString m_issuer;
};
