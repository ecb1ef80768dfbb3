/*
 * Checks the one-time password code from three sides: the codes themselves, the Base32 form of the
 * secret, and the otpauth address that carries all settings. Codes are compared with published
 * values and with the oathtool program, so the expected results do not come from the code under
 * test. ParseOtpauthUri and OneTimePasswordFromSecret both give an OtpauthParse, whose error must
 * be None before its password is used; OtpauthUri turns such a password back into text. The tests
 * are driven by tables and share no state.
 */
#include "onetime/Base32.h"
#include "onetime/OneTimePassword.h"
#include "onetime/OtpauthUri.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Lets the enums travel as QVariant, which the data columns and QFETCH are built on. It has to
// stand before their first use and outside the unnamed namespace.
Q_DECLARE_METATYPE(OtpAlgorithm)
Q_DECLARE_METATYPE(OtpauthError)

namespace {

// The shared secrets of the published TOTP test vectors: the digits 1 to 0 repeated to the
// length of each hash's output.
QByteArray VectorSecret(OtpAlgorithm algorithm)
{
    const QByteArray digits = "1234567890";
    const int length = algorithm == OtpAlgorithm::Sha1     ? 20
                       : algorithm == OtpAlgorithm::Sha256 ? 32
                                                           : 64;
    // Seven times ten digits make 70 bytes, enough for the longest cut of 64; six times would fall
    // short. For SHA-1 the cut leaves the ten digits exactly twice.
    return digits.repeated(7).left(length);
}

// Sets just what a code depends on, leaving label and issuer alone.
OneTimePassword Password(OtpAlgorithm algorithm, const QByteArray &secret, int digits, int period)
{
    OneTimePassword password;
    password.SetAlgorithm(algorithm);
    password.SetSecret(secret);
    password.SetDigits(digits);
    password.SetPeriod(period);
    return password;
}

QString OathtoolName(OtpAlgorithm algorithm)
{
    // No default case, so a compiler that checks switches can point here when an algorithm is
    // added. SHA-1 leaves the switch to share the last return, which also gives the function a
    // result on every path.
    switch (algorithm) {
    case OtpAlgorithm::Sha256:
        return QStringLiteral("sha256");
    case OtpAlgorithm::Sha512:
        return QStringLiteral("sha512");
    case OtpAlgorithm::Sha1:
        break;
    }
    return QStringLiteral("sha1");
}

} // namespace

class TestOneTimePassword : public QObject
{
    Q_OBJECT
private slots:
    void publishedVectors_data();
    void publishedVectors();
    void sameAsOathtool_data();
    void sameAsOathtool();
    void secondsLeft_data();
    void secondsLeft();
    void base32_data();
    void base32();
    void goodUris_data();
    void goodUris();
    void malformedUris_data();
    void malformedUris();
    void uriRoundTrip_data();
    void uriRoundTrip();
    void fromSecret_data();
    void fromSecret();
};

void TestOneTimePassword::publishedVectors_data()
{
    QTest::addColumn<OtpAlgorithm>("algorithm");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("code");
    // One line for each time with its three codes; the loop below turns it into three rows.
    struct Vector
    {
        qint64 time;
        const char *sha1;
        const char *sha256;
        const char *sha512;
    };
    // 1111111109 and 1111111111 are two seconds apart but on either side of 1111111110, which is
    // 37037037 times 30, so their codes differ. The last time does not fit in 32 bits, hence
    // qint64. The codes are text because one of them starts with a zero that a number would lose.
    const Vector vectors[] = {
        {59, "94287082", "46119246", "90693936"},
        {1111111109, "07081804", "68084774", "25091201"},
        {1111111111, "14050471", "67062674", "99943326"},
        {1234567890, "89005924", "91819424", "93441116"},
        {2000000000, "69279037", "90698825", "38618901"},
        {20000000000, "65353130", "77737706", "47863826"},
    };
    for (const Vector &vector : vectors) {
        QTest::addRow("SHA1 at %lld", vector.time)
            << OtpAlgorithm::Sha1 << vector.time << QString::fromLatin1(vector.sha1);
        QTest::addRow("SHA256 at %lld", vector.time)
            << OtpAlgorithm::Sha256 << vector.time << QString::fromLatin1(vector.sha256);
        QTest::addRow("SHA512 at %lld", vector.time)
            << OtpAlgorithm::Sha512 << vector.time << QString::fromLatin1(vector.sha512);
    }
}

void TestOneTimePassword::publishedVectors()
{
    QFETCH(OtpAlgorithm, algorithm);
    QFETCH(qint64, time);
    QFETCH(QString, code);
    // The published codes have 8 digits and a period of 30 seconds, whatever the hash.
    QCOMPARE(Password(algorithm, VectorSecret(algorithm), 8, 30).Code(time), code);
}

void TestOneTimePassword::sameAsOathtool_data()
{
    QTest::addColumn<OtpAlgorithm>("algorithm");
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("period");
    QTest::addColumn<qint64>("time");
    // Five bytes, far shorter than any hash's output.
    const QByteArray shortKey = QByteArray::fromHex("0a1b2c3d4e");
    // A key longer than the hash's block, which HMAC hashes first.
    const QByteArray longKey = QByteArray(150, '\x5c') + "end";
    // The 8-digit code for this key and time is 07081804. Six digits keep its end, 081804, so the
    // zero in front has to be filled in.
    QTest::newRow("SHA1, 6 digits, a leading zero")
        << OtpAlgorithm::Sha1 << VectorSecret(OtpAlgorithm::Sha1) << 6 << 30 << qint64(1111111109);
    QTest::newRow("SHA1, 7 digits, 60 s")
        << OtpAlgorithm::Sha1 << shortKey << 7 << 60 << qint64(1700000000);
    // One second before 1767225600, which is a multiple of 30: the code must still be that of the
    // period about to end.
    QTest::newRow("SHA256, 6 digits, long key")
        << OtpAlgorithm::Sha256 << longKey << 6 << 30 << qint64(1767225599);
    QTest::newRow("SHA512, 8 digits, 15 s")
        << OtpAlgorithm::Sha512 << shortKey << 8 << 15 << qint64(1767225600);
    QTest::newRow("SHA512, 6 digits, long key, time 0")
        << OtpAlgorithm::Sha512 << longKey << 6 << 30 << qint64(0);
    // 29 seconds after a multiple of 30, so still in the period that began at 1767225600.
    QTest::newRow("SHA1, last second of a period")
        << OtpAlgorithm::Sha1 << shortKey << 6 << 30 << qint64(1767225629);
}

void TestOneTimePassword::sameAsOathtool()
{
    QFETCH(OtpAlgorithm, algorithm);
    QFETCH(QByteArray, secret);
    QFETCH(int, digits);
    QFETCH(int, period);
    QFETCH(qint64, time);
    // The tool is optional on a build machine, so its absence skips the rows and does not fail
    // them.
    if (QStandardPaths::findExecutable(QStringLiteral("oathtool")).isEmpty())
        QSKIP("oathtool is not installed");
    QProcess oathtool;
    // The secret goes as hex, which oathtool takes when not told that it is Base32; this keeps
    // DecodeBase32 out of the comparison. The @ marks the time as seconds since the epoch, so the
    // result does not depend on the clock or the time zone.
    oathtool.start(QStringLiteral("oathtool"),
                   {QStringLiteral("--totp=") + OathtoolName(algorithm),
                    QStringLiteral("--digits=%1").arg(digits),
                    QStringLiteral("--time-step-size=%1s").arg(period),
                    QStringLiteral("--now=@%1").arg(time), QString::fromLatin1(secret.toHex())});
    // Blocking is fine here, since oathtool needs nothing from this process while it runs.
    QVERIFY(oathtool.waitForFinished());
    QCOMPARE(oathtool.exitCode(), 0);
    const QString expected = QString::fromLatin1(oathtool.readAllStandardOutput()).trimmed();
    QCOMPARE(Password(algorithm, secret, digits, period).Code(time), expected);
}

void TestOneTimePassword::secondsLeft_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("left");
    // The result runs from the whole period down to 1 and is never 0. 1767225600 divides by 30
    // without rest and gives 30; 29 seconds later 1 is left.
    QTest::newRow("start of a period") << 30 << qint64(1767225600) << 30;
    QTest::newRow("last second") << 30 << qint64(1767225629) << 1;
    // 1767225600 is a multiple of 60 too, so 45 seconds have passed and 60 less 45 leaves 15.
    QTest::newRow("middle, 60 s") << 60 << qint64(1767225645) << 15;
    QTest::newRow("one-second period") << 1 << qint64(1767225645) << 1;
}

void TestOneTimePassword::secondsLeft()
{
    QFETCH(int, period);
    QFETCH(qint64, time);
    QFETCH(int, left);
    QCOMPARE(Password(OtpAlgorithm::Sha1, "key", 6, period).SecondsLeft(time), left);
}

void TestOneTimePassword::base32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    // Each letter carries 5 bits, so 8 letters are 40 bits, or exactly 5 bytes.
    QTest::newRow("eight letters, five bytes")
        << QStringLiteral("MZXW6YTB") << true << QByteArray("fooba");
    QTest::newRow("padded") << QStringLiteral("MZXW6YQ=") << true << QByteArray("foob");
    // 5 letters are 25 bits: 3 bytes, with one bit left over that is dropped.
    QTest::newRow("unpadded, lower case") << QStringLiteral("mzxw6") << true << QByteArray("foo");
    QTest::newRow("groups with spaces and hyphens")
        << QStringLiteral("MZXW 6YTB-OI") << true << QByteArray("foobar");
    // The alphabet is A to Z and 2 to 7, so 1 is refused and not read as a similar letter.
    QTest::newRow("a digit outside the alphabet")
        << QStringLiteral("MZXW1YTB") << false << QByteArray();
    QTest::newRow("letters after padding") << QStringLiteral("MZ==XW") << false << QByteArray();
    // 3 letters are 15 bits: one byte and 7 bits over. That is more than a whole letter, so no
    // encoder ends like this.
    QTest::newRow("a length that makes no whole byte")
        << QStringLiteral("MZX") << false << QByteArray();
}

void TestOneTimePassword::base32()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    const Base32Bytes decoded = DecodeBase32(text);
    QCOMPARE(decoded.ok, ok);
    // The failing rows expect empty bytes, so a caller does not get the part that was decoded
    // before the bad letter.
    QCOMPARE(decoded.bytes, bytes);
    // The round trip compares bytes and not text, because spaces, case and padding of the input
    // need not come back.
    if (ok)
        QCOMPARE(DecodeBase32(EncodeBase32(bytes)).bytes, bytes);
}

void TestOneTimePassword::goodUris_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<OtpAlgorithm>("algorithm");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("issuer");
    // Without parameters the result is SHA-1, 6 digits and 30 seconds.
    QTest::newRow("defaults") << QStringLiteral("otpauth://totp/alice?secret=MZXW6YTBOI")
                              << QByteArray("foobar") << OtpAlgorithm::Sha1 << 6 << 30
                              << QStringLiteral("alice") << QString();
    // The percent signs are decoded, and the label keeps the issuer in front of the colon; the
    // issuer field comes from its own parameter.
    QTest::newRow("every parameter")
        << QStringLiteral("otpauth://totp/"
                          "Example%20Co:alice@example.com?secret=MZXW6YTBOI&issuer=Example%20Co&"
                          "algorithm=SHA256&digits=8&period=60")
        << QByteArray("foobar") << OtpAlgorithm::Sha256 << 8 << 60
        << QStringLiteral("Example Co:alice@example.com") << QStringLiteral("Example Co");
    // Scheme, type, secret and algorithm are read in either case. %3D is the padding sign, so the
    // secret decodes as mzxw6yq= does.
    QTest::newRow("lower-case names, padded secret")
        << QStringLiteral("OTPAUTH://TOTP/x?secret=mzxw6yq%3D&algorithm=sha512")
        << QByteArray("foob") << OtpAlgorithm::Sha512 << 6 << 30 << QStringLiteral("x")
        << QString();
    QTest::newRow("no label, unknown parameters ignored")
        << QStringLiteral("otpauth://totp/?secret=MZXW6YTBOI&image=https://example.com/a.png")
        << QByteArray("foobar") << OtpAlgorithm::Sha1 << 6 << 30 << QString() << QString();
    // Ten digits are the longest code accepted; 11 are refused in fromSecret. The blanks and the
    // newline are such as a pasted text brings along.
    QTest::newRow("spaces around the text")
        << QStringLiteral("  otpauth://totp/a?secret=MZXW6YTBOI&digits=10\n")
        << QByteArray("foobar") << OtpAlgorithm::Sha1 << 10 << 30 << QStringLiteral("a")
        << QString();
}

void TestOneTimePassword::goodUris()
{
    QFETCH(QString, uri);
    QFETCH(QByteArray, secret);
    QFETCH(OtpAlgorithm, algorithm);
    QFETCH(int, digits);
    QFETCH(int, period);
    QFETCH(QString, label);
    QFETCH(QString, issuer);
    const OtpauthParse parsed = ParseOtpauthUri(uri);
    // Compared first, so a failed parse stops with its error and not with a puzzling difference in
    // a field.
    QCOMPARE(parsed.error, OtpauthError::None);
    QCOMPARE(parsed.password.Secret(), secret);
    QCOMPARE(parsed.password.Algorithm(), algorithm);
    QCOMPARE(parsed.password.Digits(), digits);
    QCOMPARE(parsed.password.Period(), period);
    QCOMPARE(parsed.password.Label(), label);
    QCOMPARE(parsed.password.Issuer(), issuer);
}

void TestOneTimePassword::malformedUris_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<OtpauthError>("error");
    QTest::newRow("a bare secret") << QStringLiteral("MZXW6YTBOI") << OtpauthError::NotOtpauth;
    // A secret parameter is not enough: the scheme is judged before the parameters.
    QTest::newRow("a web address")
        << QStringLiteral("https://example.com/?secret=MZXW6YTBOI") << OtpauthError::NotOtpauth;
    QTest::newRow("counter-based") << QStringLiteral("otpauth://hotp/a?secret=MZXW6YTBOI&counter=1")
                                   << OtpauthError::NotTimeBased;
    QTest::newRow("no secret") << QStringLiteral("otpauth://totp/a?digits=6")
                               << OtpauthError::NoSecret;
    // An empty secret counts as none, not as bad Base32, so the user is told that it is missing.
    QTest::newRow("empty secret") << QStringLiteral("otpauth://totp/a?secret=")
                                  << OtpauthError::NoSecret;
    QTest::newRow("secret not base32")
        << QStringLiteral("otpauth://totp/a?secret=MZXW0YTB") << OtpauthError::BadSecret;
    QTest::newRow("unknown algorithm")
        << QStringLiteral("otpauth://totp/a?secret=MZXW6YTBOI&algorithm=MD5")
        << OtpauthError::BadAlgorithm;
    // The lower limit from outside: 6 digits pass elsewhere, 5 do not.
    QTest::newRow("five digits") << QStringLiteral("otpauth://totp/a?secret=MZXW6YTBOI&digits=5")
                                 << OtpauthError::BadDigits;
    QTest::newRow("digits not a number")
        << QStringLiteral("otpauth://totp/a?secret=MZXW6YTBOI&digits=six")
        << OtpauthError::BadDigits;
    // The time is divided by the period to count the steps, so zero must be stopped here, before a
    // code is asked for.
    QTest::newRow("period zero") << QStringLiteral("otpauth://totp/a?secret=MZXW6YTBOI&period=0")
                                 << OtpauthError::BadPeriod;
    QTest::newRow("negative period")
        << QStringLiteral("otpauth://totp/a?secret=MZXW6YTBOI&period=-30")
        << OtpauthError::BadPeriod;
}

void TestOneTimePassword::malformedUris()
{
    QFETCH(QString, uri);
    QFETCH(OtpauthError, error);
    const OtpauthParse parsed = ParseOtpauthUri(uri);
    QCOMPARE(parsed.error, error);
    // Every error that a parse can give in these rows needs a text to show.
    QVERIFY(!OtpauthErrorText(error).isEmpty());
    // After an error no secret is left in the result, even where the secret itself was good, as in
    // the rows with bad digits.
    QVERIFY(parsed.password.Secret().isEmpty());
}

void TestOneTimePassword::uriRoundTrip_data()
{
    QTest::addColumn<QString>("uri");
    // Here the writer must not add the default algorithm, digits or period, or the text would grow
    // on each round.
    QTest::newRow("defaults left out") << QStringLiteral("otpauth://totp/alice?secret=MZXW6YTBOI");
    // The test compares exact text, so the address has to be in the writer's own form: secret,
    // issuer, algorithm, digits, period, with space as %20 and & as %26, but the colon and @ of
    // the label as they are. The literal is split inside one %20; the pieces join again.
    QTest::newRow("label and issuer with spaces and signs")
        << QStringLiteral("otpauth://totp/"
                          "Example%20%26%20Co:alice@example.com?secret=MZXW6YTBOI&issuer=Example%"
                          "20%26%20Co&algorithm=SHA512&digits=8&period=60");
}

void TestOneTimePassword::uriRoundTrip()
{
    QFETCH(QString, uri);
    const OtpauthParse parsed = ParseOtpauthUri(uri);
    QVERIFY(parsed.Ok());
    QCOMPARE(OtpauthUri(parsed.password), uri);
}

void TestOneTimePassword::fromSecret_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("period");
    QTest::addColumn<OtpauthError>("error");
    QTest::addColumn<QString>("uri");
    // Apps show secrets in small groups. Spaces and case go, and the address gets the plain
    // upper-case form.
    QTest::newRow("as an app shows it")
        << QStringLiteral("mzxw 6ytb oi") << 6 << 30 << OtpauthError::None
        << QStringLiteral("otpauth://totp/Mail:me?secret=MZXW6YTBOI");
    QTest::newRow("eight digits, 60 s")
        << QStringLiteral("MZXW6YTBOI") << 8 << 60 << OtpauthError::None
        << QStringLiteral("otpauth://totp/Mail:me?secret=MZXW6YTBOI&digits=8&period=60");
    // Blanks alone leave nothing once they are dropped, so this is a missing secret and not a bad
    // one.
    QTest::newRow("empty") << QStringLiteral("  ") << 6 << 30 << OtpauthError::NoSecret
                           << QString();
    QTest::newRow("not base32") << QStringLiteral("MZXW6YTB!") << 6 << 30 << OtpauthError::BadSecret
                                << QString();
    QTest::newRow("eleven digits")
        << QStringLiteral("MZXW6YTBOI") << 11 << 30 << OtpauthError::BadDigits << QString();
    // A day has 86400 seconds; this is one more.
    QTest::newRow("period over a day")
        << QStringLiteral("MZXW6YTBOI") << 6 << 86401 << OtpauthError::BadPeriod << QString();
}

void TestOneTimePassword::fromSecret()
{
    QFETCH(QString, secret);
    QFETCH(int, digits);
    QFETCH(int, period);
    QFETCH(OtpauthError, error);
    QFETCH(QString, uri);
    // "Mail:me" goes in as the label only. The expected addresses have no issuer parameter, so the
    // part before the colon is not taken for one.
    const OtpauthParse made
        = OneTimePasswordFromSecret(secret, digits, period, QStringLiteral("Mail:me"));
    QCOMPARE(made.error, error);
    // The address column is empty in the failing rows, and there is no password to write out for
    // them.
    if (made.Ok())
        QCOMPARE(OtpauthUri(made.password), uri);
}

// oathtool is run through QProcess, which wants an application object, but no window is shown.
QTEST_GUILESS_MAIN(TestOneTimePassword)
#include "tst_OneTimePassword.moc"
