/*
 * Runs the command-line tool's totp command on one prepared safe and checks its output, error text
 * and exit code. initTestCase writes the safe from an XML text, and the tests then share its path
 * and only read from it. Expected codes come from running oathtool with the same secret and time,
 * while the JSON test has a fixed code and so needs no oathtool. The remaining tests cover refused
 * arguments and cards, and check that show and search don't give the secret away.
 */
#include "CliTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// The secrets of the published TOTP vectors in base32: the digits 1 to 0 repeated to 20,
// 32 and 64 bytes.
const QByteArray kSha1Secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
// Without padding, 52 characters carry 260 bits: 32 whole bytes and 4 spare bits. The SHA-512
// secret likewise has 103 characters, 515 bits, for 64 bytes and 3 spare bits.
const QByteArray kSha256Secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA";
const QByteArray kSha512Secret
    = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
      "GEZDGNBVGY3TQOJQGEZDGNA";

// Both arguments go into the XML as they are, so the caller must escape them: an & between URI
// parameters has to be passed as &amp;.
QByteArray Card(const QByteArray &name, const QByteArray &uri)
{
    return "<Card Name=\"" + name + "\"><Value Name=\"Login\">ann</Value><Value Name=\"TOTP\">"
           + uri + "</Value></Card>";
}

// Built at start-up from the secrets, which must stay defined above it, since globals in one
// source file are initialised in order. The Sha1 card names no algorithm and no period, and the 60
// s card no algorithm and no digits, so these also test the defaults. "MZXW1YTB" is invalid
// because base32 has no digit 1.
const QByteArray kSafeXml
    = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">"
      + Card("Sha1", "otpauth://totp/Web:ann?secret=" + kSha1Secret + "&amp;digits=8")
      + Card("Sha256",
             "otpauth://totp/ann?secret=" + kSha256Secret + "&amp;algorithm=SHA256&amp;digits=8")
      + Card("Sha512",
             "otpauth://totp/ann?secret=" + kSha512Secret + "&amp;algorithm=SHA512&amp;digits=8")
      + Card("Six digits, 60 s", "otpauth://totp/ann?secret=MZXW6YTBOI&amp;period=60")
      + Card("Counter", "otpauth://hotp/ann?secret=MZXW6YTBOI&amp;counter=3")
      + Card("Not base32", "otpauth://totp/ann?secret=MZXW1YTB")
      + "<Card Name=\"Plain\"><Value Name=\"Password\">pw</Value></Card>"
        "</Category></Cards></Wallet>";

// What oathtool says the code is at the time, for a base32 secret.
QString OathtoolCode(const QStringList &options, const QByteArray &secret, qint64 time)
{
    QProcess oathtool;
    oathtool.start(QStringLiteral("oathtool"),
                   options
                       + QStringList{QStringLiteral("--base32"),
                                     QStringLiteral("--now=@%1").arg(time),
                                     QString::fromLatin1(secret)});
    // A missing program, a timeout or a failing exit yields a text that no code can equal, so the
    // comparison in the caller fails and shows it.
    if (!oathtool.waitForFinished() || oathtool.exitCode() != 0)
        return QStringLiteral("(oathtool failed)");
    return QString::fromLatin1(oathtool.readAllStandardOutput()).trimmed();
}

} // namespace

// totp: the codes of cards' one-time passwords, as oathtool makes them at the same time.
class TestCliTotp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void codeAsOathtool_data();
    void codeAsOathtool();
    void jsonHoldsTheSecondsLeft();
    void refusals_data();
    void refusals();
    void staysSecret();

private:
    CliRunner m_cli;
    QString m_safe;
};

void TestCliTotp::initTestCase()
{
    QVERIFY(m_cli.IsValid());
    m_safe = m_cli.MakeSafe(QStringLiteral("totp"), kSafeXml);
    QVERIFY(QFile::exists(m_safe));
}

void TestCliTotp::codeAsOathtool_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("oathtoolOptions");
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<qint64>("time");
    const QStringList eight{QStringLiteral("--digits=8")};
    const QStringList sha1 = eight + QStringList{QStringLiteral("--totp=sha1")};
    const QStringList sha256 = eight + QStringList{QStringLiteral("--totp=sha256")};
    const QStringList sha512 = eight + QStringList{QStringLiteral("--totp=sha512")};
    // 59 and 1111111109 are each the last second of a 30-second step (59 = 1 * 30 + 29), so
    // rounding up instead of down would give another code; 2000000000 lies 20 seconds into its
    // step.
    for (const qint64 time : {qint64(59), qint64(1111111109), qint64(2000000000)}) {
        QTest::addRow("SHA1 at %lld", time)
            << QStringLiteral("Web/Sha1") << sha1 << kSha1Secret << time;
        QTest::addRow("SHA256 at %lld", time)
            << QStringLiteral("Web/Sha256") << sha256 << kSha256Secret << time;
        QTest::addRow("SHA512 at %lld", time)
            << QStringLiteral("Web/Sha512") << sha512 << kSha512Secret << time;
    }
    // 1767225659 is the last second of 60-second step 29453760. If the period in the URI were
    // ignored, the step would be 58907521 and the code would differ.
    QTest::newRow("6 digits, 60 s, a leading zero kept")
        << QStringLiteral("Web/Six digits, 60 s")
        << QStringList{QStringLiteral("--totp"), QStringLiteral("--time-step-size=60s")}
        << QByteArray("MZXW6YTBOI") << qint64(1767225659);
}

void TestCliTotp::codeAsOathtool()
{
    QFETCH(QString, card);
    QFETCH(QStringList, oathtoolOptions);
    QFETCH(QByteArray, secret);
    QFETCH(qint64, time);
    if (QStandardPaths::findExecutable(QStringLiteral("oathtool")).isEmpty())
        QSKIP("oathtool is not installed");
    const CliRun run = m_cli.Run(
        {QStringLiteral("totp"), m_safe, card, QStringLiteral("--at"), QString::number(time)});
    // Compared before the exit code, because a failed QCOMPARE leaves the test: the report then
    // shows the tool's own message and not just a number.
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    // Compared as text, so a dropped leading zero fails, as does anything printed besides the code
    // and one newline.
    QCOMPARE(QString::fromLatin1(run.out), OathtoolCode(oathtoolOptions, secret, time) + u'\n');
}

void TestCliTotp::jsonHoldsTheSecondsLeft()
{
    const CliRun run = m_cli.Run({QStringLiteral("totp"), m_safe, QStringLiteral("Web/Sha1"),
                                  QStringLiteral("--at"), QStringLiteral("1111111109"),
                                  QStringLiteral("--json")});
    QCOMPARE(run.code, 0);
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    // toString() gives an empty string for a JSON number, so this also requires the code to be a
    // string, which keeps its leading zero.
    QCOMPARE(object.value(QStringLiteral("code")).toString(), QStringLiteral("07081804"));
    QCOMPARE(object.value(QStringLiteral("path")).toString(), QStringLiteral("Web/Sha1"));
    QCOMPARE(object.value(QStringLiteral("period")).toInt(), 30);
    // 1111111109 is 29 seconds into its 30-second step.
    QCOMPARE(object.value(QStringLiteral("secondsLeft")).toInt(), 1);
}

void TestCliTotp::refusals_data()
{
    // Only what follows the command and the safe's path; refusals() puts those two in front. The
    // error column likewise leaves out the program's prefix and the final newline.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("no TOTP value")
        << QStringList{QStringLiteral("Web/Plain")}
        << QStringLiteral("Web/Plain has no one-time password (no value named TOTP)");
    QTest::newRow("a category") << QStringList{QStringLiteral("Web")}
                                << QStringLiteral("not a card: Web");
    QTest::newRow("counter-based")
        << QStringList{QStringLiteral("Web/Counter")}
        << QStringLiteral("the TOTP value of Web/Counter is no usable one-time password: "
                          "only time-based codes (otpauth://totp/) are supported");
    QTest::newRow("secret not base32")
        << QStringList{QStringLiteral("Web/Not base32")}
        << QStringLiteral(
               "the TOTP value of Web/Not base32 is no usable one-time password: the secret is not "
               "valid base32 (letters A to Z and digits 2 to 7)");
    // The -1 is an argument of its own and looks like an option, yet the expected error is the one
    // about the time.
    QTest::newRow("time before 1970")
        << QStringList{QStringLiteral("Web/Sha1"), QStringLiteral("--at"), QStringLiteral("-1")}
        << QStringLiteral("the time must be a whole number of seconds since 1970-01-01 UTC");
    QTest::newRow("time not a number")
        << QStringList{QStringLiteral("Web/Sha1"), QStringLiteral("--at"), QStringLiteral("now")}
        << QStringLiteral("the time must be a whole number of seconds since 1970-01-01 UTC");
}

void TestCliTotp::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CliRun run = m_cli.Run(QStringList{QStringLiteral("totp"), m_safe} + arguments);
    QCOMPARE(run.error, QStringLiteral("coffrel-cli: ") + error + u'\n');
    QCOMPARE(run.code, 1);
    // A refusal leaves standard output empty, so a script reading it can't mistake an error for a
    // code.
    QCOMPARE(run.out, QByteArray());
}

// The URI holds the secret itself: show masks it, and search never finds a card by it.
void TestCliTotp::staysSecret()
{
    const CliRun show = m_cli.Run({QStringLiteral("show"), m_safe, QStringLiteral("Web/Sha1")});
    QCOMPARE(show.code, 0);
    QCOMPARE(show.out, QByteArray("Login: *\nTOTP: *\n"));
    // GEZDGNBV begins the secrets of three cards, so a search that looked into TOTP values would
    // list them. Even with --values it must find nothing, which is reported on the error stream
    // with exit code 0.
    const CliRun search = m_cli.Run(
        {QStringLiteral("search"), m_safe, QStringLiteral("GEZDGNBV"), QStringLiteral("--values")});
    QCOMPARE(search.code, 0);
    QCOMPARE(search.out, QByteArray());
    QCOMPARE(search.error, QStringLiteral("Not found\n"));
}

QTEST_GUILESS_MAIN(TestCliTotp)
#include "tst_CliTotp.moc"
