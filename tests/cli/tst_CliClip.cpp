/*
 * Runs the command-line tool's clip command and watches the X clipboard from this process to see
 * what arrives and when it goes. One safe, made in initTestCase, serves the tests. StartClip
 * launches the tool in the background, so a test can poll ClipboardText while the tool still holds
 * the text, then wait for its exit code and message. The clipboard is shared state: the refusal
 * tests expect it to be empty, so a test that fills it also waits for the tool to end.
 */
#include "CliTestSupport.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

namespace {

// The ampersand is escaped for XML, so the stored address ends in period=2. That short period lets
// a test see a code expire within seconds.
const QByteArray kSafeXml
    = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">"
      "<Card Name=\"Mail\"><Value Name=\"Login\">ann</Value>"
      "<Value Name=\"Password\">pw 1</Value>"
      "<Value Name=\"TOTP\">otpauth://totp/ann?secret=MZXW6YTBOI&amp;period=2</Value></Card>"
      "</Category></Cards></Wallet>";
const QString kHintFormat = QStringLiteral("x-kde-passwordManagerHint");

// Gives an empty string both when there is no clipboard data and when the data has no text, so a
// cleared clipboard compares equal to QString() either way.
QString ClipboardText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data == nullptr ? QString() : data->text();
}

// The codes oathtool makes for the card's one-time password from one moment to another.
QStringList OathtoolCodes(qint64 from, qint64 to)
{
    // Both ends are included and each second gets its own run: from 100 to 103 gives four codes,
    // and with 2-second steps the first two are equal, as are the last two. A failed run adds
    // nothing.
    QStringList codes;
    for (qint64 time = from; time <= to; ++time) {
        QProcess oathtool;
        oathtool.start(QStringLiteral("oathtool"),
                       {QStringLiteral("--totp"), QStringLiteral("--time-step-size=2s"),
                        QStringLiteral("--base32"), QStringLiteral("--now=@%1").arg(time),
                        QStringLiteral("MZXW6YTBOI")});
        if (oathtool.waitForFinished() && oathtool.exitCode() == 0)
            codes.append(QString::fromLatin1(oathtool.readAllStandardOutput()).trimmed());
    }
    return codes;
}

} // namespace

// clip against the clipboard of a real X server that the test shares with the tool.
class TestCliClip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsTheSecretThenClears();
    void leavesAnotherCopyAlone();
    void countsDownOnATerminal();
    void refusesWithoutDisplayOrValue();
    void copiesTheCodeUntilItChanges();
    void refusesNameWithCode();

private:
    // Starts clip on the safe in the background, the password piped in.
    void StartClip(QProcess *process, const QStringList &arguments) const;

    CliRunner m_cli;
    QString m_safe;
};

void TestCliClip::initTestCase()
{
    QVERIFY(m_cli.IsValid());
    // On another platform plugin the clipboard would not be the X server's, and the test could not
    // see what the tool puts there.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_safe = m_cli.MakeSafe(QStringLiteral("clip"), kSafeXml);
}

void TestCliClip::StartClip(QProcess *process, const QStringList &arguments) const
{
    process->setProcessEnvironment(m_cli.Environment());
    process->start(QStringLiteral(COFFREL_CLI_PATH),
                   QStringList{QStringLiteral("clip"), m_safe, QStringLiteral("Web/Mail")}
                       + arguments);
    QVERIFY(process->waitForStarted());
    // The process is left running for the caller, who owns it and waits for it. Closing the
    // channel ends the tool's input after the password.
    process->write(CliRunner::kPassword);
    process->closeWriteChannel();
}

void TestCliClip::holdsTheSecretThenClears()
{
    QProcess clip;
    StartClip(&clip, {QStringLiteral("--timeout"), QStringLiteral("2")});
    // Without a NAME the card's Password is copied. The macro keeps handling events while it
    // polls, which a plain wait would not do.
    QTRY_COMPARE_WITH_TIMEOUT(ClipboardText(), QStringLiteral("pw 1"), 10000);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    // The hint has to be read while the tool still holds the clipboard, so this comes before the
    // wait for its exit.
    QCOMPARE(data->data(kHintFormat), QByteArray("secret"));
    QVERIFY(clip.waitForFinished(15000));
    QCOMPARE(clip.exitCode(), 0);
    QCOMPARE(clip.readAllStandardError(), QByteArray("The clipboard is cleared.\n"));
    QTRY_COMPARE_WITH_TIMEOUT(ClipboardText(), QString(), 5000);
}

void TestCliClip::leavesAnotherCopyAlone()
{
    QProcess first;
    StartClip(&first, {QStringLiteral("Login"), QStringLiteral("--timeout"), QStringLiteral("60")});
    QTRY_COMPARE_WITH_TIMEOUT(ClipboardText(), QStringLiteral("ann"), 10000);
    // Another program takes the clipboard; the first run sees it change hands and ends
    // long before its minute is out, leaving the new text alone.
    QProcess second;
    StartClip(&second, {QStringLiteral("--timeout"), QStringLiteral("3")});
    QTRY_COMPARE_WITH_TIMEOUT(ClipboardText(), QStringLiteral("pw 1"), 10000);
    // Ten seconds is far below the first run's 60, so passing shows that it ended because of the
    // new copy and not by its own timeout.
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(first.readAllStandardError(),
             QByteArray("The clipboard holds something else now and is left as it is.\n"));
    // Checked after the first run is gone: had it cleared the clipboard on its way out, the second
    // run's text would be missing.
    QCOMPARE(ClipboardText(), QStringLiteral("pw 1"));
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitCode(), 0);
}

void TestCliClip::countsDownOnATerminal()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    const CliRun run = m_cli.Run({QStringLiteral(COFFREL_SOURCE_DIR "/tests/cli/pty_drive.py"),
                                  QStringLiteral("--answer"), QStringLiteral("Password:=secret"),
                                  QStringLiteral("--"), QStringLiteral(COFFREL_CLI_PATH),
                                  QStringLiteral("clip"), m_safe, QStringLiteral("Web/Mail"),
                                  QStringLiteral("--timeout"), QStringLiteral("2")},
                                 QByteArray(), python);
    QCOMPARE(run.code, 0);
    // A timeout of 2 has to show both steps of the countdown, 2 s and 1 s, before the final
    // message.
    QVERIFY2(run.out.contains("Clearing the clipboard in 2 s")
                 && run.out.contains("Clearing the clipboard in 1 s")
                 && run.out.contains("The clipboard is cleared."),
             run.out.constData());
    QVERIFY(!run.out.contains("pw 1"));
}

void TestCliClip::refusesWithoutDisplayOrValue()
{
    QProcess process;
    QProcessEnvironment environment = m_cli.Environment();
    // QT_QPA_PLATFORM goes as well, since Qt could otherwise take its platform from there without
    // either display variable.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(COFFREL_CLI_PATH),
                  {QStringLiteral("clip"), m_safe, QStringLiteral("Web/Mail")});
    process.write(CliRunner::kPassword);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitCode(), 5);
    QCOMPARE(process.readAllStandardError(),
             QByteArray("coffrel-cli: clip needs a display, and neither DISPLAY nor "
                        "WAYLAND_DISPLAY is set\n"));

    // This run keeps the normal environment, so it fails for the missing value: code 1, where the
    // missing display gave 5.
    const CliRun missing = m_cli.Run(
        {QStringLiteral("clip"), m_safe, QStringLiteral("Web/Mail"), QStringLiteral("URL")});
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.error, QStringLiteral("coffrel-cli: Web/Mail has no value named URL\n"));
    QCOMPARE(ClipboardText(), QString());
}

void TestCliClip::copiesTheCodeUntilItChanges()
{
    if (QStandardPaths::findExecutable(QStringLiteral("oathtool")).isEmpty())
        QSKIP("oathtool is not installed");
    // Taken before the start, and seen after the code appears: the tool computed the code
    // somewhere between the two, so a match with any second of that span counts.
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    QProcess clip;
    StartClip(&clip, {QStringLiteral("--totp")});
    QTRY_VERIFY_WITH_TIMEOUT(!ClipboardText().isEmpty(), 10000);
    const QString code = ClipboardText();
    const qint64 seen = QDateTime::currentSecsSinceEpoch();
    QVERIFY2(OathtoolCodes(start, seen).contains(code), qPrintable(code));
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(kHintFormat), QByteArray("secret"));
    // The code lasts 2 seconds: the clipboard is cleared then, long before the usual 30.
    QVERIFY(clip.waitForFinished(15000));
    QCOMPARE(clip.exitCode(), 0);
    QCOMPARE(clip.readAllStandardError(), QByteArray("The clipboard is cleared.\n"));
    QTRY_COMPARE_WITH_TIMEOUT(ClipboardText(), QString(), 5000);
}

void TestCliClip::refusesNameWithCode()
{
    const CliRun run = m_cli.Run({QStringLiteral("clip"), m_safe, QStringLiteral("Web/Mail"),
                                  QStringLiteral("Login"), QStringLiteral("--totp")});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.error, QStringLiteral("coffrel-cli: give NAME or --totp, not both\n"));
    QCOMPARE(ClipboardText(), QString());
}

// The clipboard needs a GUI application object, so the variant without a GUI will not do here.
QTEST_MAIN(TestCliClip)
#include "tst_CliClip.moc"
