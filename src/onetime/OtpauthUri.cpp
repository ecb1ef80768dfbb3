#include "onetime/OtpauthUri.h"

#include "onetime/Base32.h"
#include "security/SecretMemory.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kScheme = QStringLiteral("otpauth");
const QString kTimeBased = QStringLiteral("totp");
const QString kSecretKey = QStringLiteral("secret");
const QString kAlgorithmKey = QStringLiteral("algorithm");
const QString kDigitsKey = QStringLiteral("digits");
const QString kPeriodKey = QStringLiteral("period");
const QString kIssuerKey = QStringLiteral("issuer");

struct AlgorithmName
{
    OtpAlgorithm algorithm;
    QLatin1String name;
};

// Serves both directions: ReadAlgorithm looks up the hash by name, OtpauthUri the name by hash. A
// hash without an entry would be refused in reading and silently left out in writing.
constexpr AlgorithmName kAlgorithmNames[] = {
    {OtpAlgorithm::Sha1, QLatin1String("SHA1")},
    {OtpAlgorithm::Sha256, QLatin1String("SHA256")},
    {OtpAlgorithm::Sha512, QLatin1String("SHA512")},
};

// A whole number from `lowest` to `highest`, or -1.
int NumberWithin(const QString &text, int lowest, int highest)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber && number >= lowest && number <= highest ? number : -1;
}

// A missing parameter keeps the default hash, but one that is present and empty matches no name
// and is refused.
OtpauthError ReadAlgorithm(const QUrlQuery &query, OneTimePassword &password)
{
    if (!query.hasQueryItem(kAlgorithmKey))
        return OtpauthError::None;
    const QString text = query.queryItemValue(kAlgorithmKey, QUrl::FullyDecoded);
    for (const AlgorithmName &entry : kAlgorithmNames) {
        if (text.compare(entry.name, Qt::CaseInsensitive) == 0) {
            password.SetAlgorithm(entry.algorithm);
            return OtpauthError::None;
        }
    }
    return OtpauthError::BadAlgorithm;
}

// The ranges are checked here because the setters clamp instead of refusing: digits=12 would
// quietly become 10 and give codes of the wrong length.
OtpauthError ReadNumbers(const QUrlQuery &query, OneTimePassword &password)
{
    if (query.hasQueryItem(kDigitsKey)) {
        const int digits
            = NumberWithin(query.queryItemValue(kDigitsKey), OneTimePassword::kFewestDigits,
                           OneTimePassword::kMostDigits);
        if (digits < 0)
            return OtpauthError::BadDigits;
        password.SetDigits(digits);
    }
    if (query.hasQueryItem(kPeriodKey)) {
        const int period
            = NumberWithin(query.queryItemValue(kPeriodKey), 1, OneTimePassword::kLongestPeriod);
        if (period < 0)
            return OtpauthError::BadPeriod;
        password.SetPeriod(period);
    }
    return OtpauthError::None;
}

OtpauthError ReadSecret(const QString &base32, OneTimePassword &password)
{
    if (base32.trimmed().isEmpty())
        return OtpauthError::NoSecret;
    Base32Bytes secret = DecodeBase32(base32);
    // Text made only of hyphens or "=" is not blank, yet decodes without error to no bytes, hence
    // the second test.
    if (!secret.ok || secret.bytes.isEmpty())
        return OtpauthError::BadSecret;
    password.SetSecret(secret.bytes);
    WipeBytes(secret.bytes);
    return OtpauthError::None;
}

// The label is the path after the type, without its slash, percent-decoded.
QString LabelOf(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

} // namespace

OtpauthParse ParseOtpauthUri(const QString &uri)
{
    const QUrl url(uri.trimmed());
    if (!url.isValid() || url.scheme().compare(kScheme, Qt::CaseInsensitive) != 0)
        return {OtpauthError::NotOtpauth, {}};
    if (url.host().compare(kTimeBased, Qt::CaseInsensitive) != 0)
        return {OtpauthError::NotTimeBased, {}};
    const QUrlQuery query(url);
    OtpauthParse result;
    result.error
        = ReadSecret(query.queryItemValue(kSecretKey, QUrl::FullyDecoded), result.password);
    if (result.error == OtpauthError::None)
        result.error = ReadAlgorithm(query, result.password);
    if (result.error == OtpauthError::None)
        result.error = ReadNumbers(query, result.password);
    // Callers get an empty password with an error, never one with only some parts set.
    if (!result.Ok())
        return {result.error, {}};
    result.password.SetLabel(LabelOf(url));
    // QUrlQuery leaves "+" as it is, so a space in the issuer must come as %20, which is how
    // OtpauthUri writes it.
    result.password.SetIssuer(query.queryItemValue(kIssuerKey, QUrl::FullyDecoded));
    return result;
}

// The hash stays SHA-1 and the issuer empty, as neither is asked for. Digits and period are
// checked before the secret, so with several faults theirs is the one reported.
OtpauthParse OneTimePasswordFromSecret(const QString &base32Secret, int digits, int period,
                                       const QString &label)
{
    OtpauthParse result;
    if (digits < OneTimePassword::kFewestDigits || digits > OneTimePassword::kMostDigits)
        return {OtpauthError::BadDigits, {}};
    if (period < 1 || period > OneTimePassword::kLongestPeriod)
        return {OtpauthError::BadPeriod, {}};
    result.error = ReadSecret(base32Secret, result.password);
    if (!result.Ok())
        return {result.error, {}};
    result.password.SetDigits(digits);
    result.password.SetPeriod(period);
    result.password.SetLabel(label);
    return result;
}

QString OtpauthUri(const OneTimePassword &password)
{
    // The result carries the secret in readable form, so handle it like the secret itself. "@" and
    // ":" stay unescaped in the label, while a "/" becomes %2F.
    QString uri = QStringLiteral("otpauth://totp/")
                  + QString::fromLatin1(QUrl::toPercentEncoding(password.Label(), "@:"))
                  + QStringLiteral("?secret=") + EncodeBase32(password.Secret());
    if (!password.Issuer().isEmpty())
        uri += QStringLiteral("&issuer=")
               + QString::fromLatin1(QUrl::toPercentEncoding(password.Issuer()));
    // SHA-1, 6 digits and 30 seconds are left out, so a password with all three gets none of these
    // parameters. The omission relies on the defaults in OneTimePassword: changing one would
    // change what URIs written earlier mean.
    for (const AlgorithmName &entry : kAlgorithmNames) {
        if (entry.algorithm == password.Algorithm() && entry.algorithm != OtpAlgorithm::Sha1)
            uri += QStringLiteral("&algorithm=") + entry.name;
    }
    if (password.Digits() != OneTimePassword::kDefaultDigits)
        uri += QStringLiteral("&digits=%1").arg(password.Digits());
    if (password.Period() != OneTimePassword::kDefaultPeriod)
        uri += QStringLiteral("&period=%1").arg(password.Period());
    return uri;
}

// The text is empty for None, and the last return covers a value outside the enumerators.
QString OtpauthErrorText(OtpauthError error)
{
    switch (error) {
    case OtpauthError::None:
        return {};
    case OtpauthError::NotOtpauth:
        return QStringLiteral("the text is not an otpauth:// URI");
    case OtpauthError::NotTimeBased:
        return QStringLiteral("only time-based codes (otpauth://totp/) are supported");
    case OtpauthError::NoSecret:
        return QStringLiteral("the secret is missing");
    case OtpauthError::BadSecret:
        return QStringLiteral("the secret is not valid base32 (letters A to Z and digits 2 to 7)");
    case OtpauthError::BadAlgorithm:
        return QStringLiteral("the algorithm must be SHA1, SHA256 or SHA512");
    case OtpauthError::BadDigits:
        return QStringLiteral("the number of digits must be from %1 to %2")
            .arg(OneTimePassword::kFewestDigits)
            .arg(OneTimePassword::kMostDigits);
    case OtpauthError::BadPeriod:
        return QStringLiteral("the period must be a whole number of seconds from 1 to %1")
            .arg(OneTimePassword::kLongestPeriod);
    }
    return {};
}
