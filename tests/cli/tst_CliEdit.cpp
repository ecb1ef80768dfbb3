#include "CliTestSupport.h"

#include "document/PasswordRefresh.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The safe every change starts from.
const QString kFixture = QStringLiteral(
    "<Wallet Version=\"1.0\"><Cards>"
    "<Category Name=\"Web\" Descr=\"Sites\">"
    "<Card Name=\"Mail\"><Value Name=\"Login\">ann</Value><Value Name=\"Password\">pw1</Value>"
    "<Value Name=\"ActualPassword\">No</Value></Card>"
    "<Category Name=\"Old\" Descr=\"\"><Card Name=\"Shop\"><Value Name=\"URL\">u</Value>"
    "</Card></Category>"
    "</Category>"
    "<Category Name=\"Bank\" Descr=\"\"/>"
    "</Cards></Wallet>");

const QString kMail = QStringLiteral(
    "<Card Name=\"Mail\"><Value Name=\"Login\">ann</Value><Value Name=\"Password\">pw1</Value>"
    "<Value Name=\"ActualPassword\">No</Value></Card>");
const QString kOld = QStringLiteral("<Category Name=\"Old\" Descr=\"\"><Card Name=\"Shop\">"
                                    "<Value Name=\"URL\">u</Value></Card></Category>");

// The fixture with one piece of its text replaced.
QString Changed(const QString &before, const QString &after)
{
    QString text = kFixture;
    Q_ASSERT(text.contains(before));
    return text.replace(before, after);
}

QStringList Words(const char *text)
{
    return QString::fromUtf8(text).split(u' ');
}

} // namespace

// The commands that change a safe, run as scripts run them, with the safe exported after
// each change and compared; and the ways a secret reaches them.
class TestCliEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_cli.IsValid()); }
    void changesGiveTheDocument_data();
    void changesGiveTheDocument();
    void valueFromPasswordDescriptorAndPipe();
    void passwordLinesTakeNothingPastTheirLine_data();
    void passwordLinesTakeNothingPastTheirLine();
    void generateStoresANewPassword();
    void setKeepsTheReplacedPassword_data();
    void setKeepsTheReplacedPassword();
    void valueTypedOnTerminalIsNotEchoed();
    void importFromStandardInputAsksTheTerminal();
    void quietLeavesOutPromptsAndReports();
    void showAttributePrintsTheRawText();
    void jsonReadsBack();
    void searchFindsNamesAndValues_data();
    void searchFindsNamesAndValues();
    void everyCommandIsDocumented();

private:
    // Runs a pseudo-terminal script; empty when python3 is missing.
    CliRun RunOnTerminal(const QStringList &driverArguments) const;
    QString FreshSafe() const { return m_cli.MakeSafe(QStringLiteral("edit"), kFixture.toUtf8()); }

    CliRunner m_cli;
};

void TestCliEdit::changesGiveTheDocument_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the command word, "@" for the safe
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("xml");
    const QByteArray password = CliRunner::kPassword;
    const QString same = kFixture;

    QTest::newRow("set replaces a value")
        << Words("set @ Web/Mail Login bob") << password << 0 << QString()
        << Changed(QStringLiteral(">ann<"), QStringLiteral(">bob<"));
    QTest::newRow("set adds a missing value last")
        << Words("set @ Web/Old/Shop Note hi") << password << 0 << QString()
        << Changed(QStringLiteral("u</Value>"),
                   QStringLiteral("u</Value><Value Name=\"Note\">hi</Value>"));
    QTest::newRow("set reads the value from the pipe after the password")
        << Words("set @ Web/Mail Password --no-history") << QByteArray("secret\nfrom pipe\n") << 0
        << QString() << Changed(QStringLiteral(">pw1<"), QStringLiteral(">from pipe<"));
    QTest::newRow("set --actual alone keeps the password")
        << Words("set @ Web/Mail --actual YES") << password << 0 << QString()
        << Changed(QStringLiteral("Password\">No<"), QStringLiteral("Password\">Yes<"));
    QTest::newRow("set --actual adds ActualPassword")
        << Words("set @ Web/Old/Shop --actual no") << password << 0 << QString()
        << Changed(QStringLiteral("u</Value>"),
                   QStringLiteral("u</Value><Value Name=\"ActualPassword\">No</Value>"));
    QTest::newRow("set --actual refuses other words")
        << Words("set @ Web/Mail --actual maybe") << password << 1
        << QStringLiteral("--actual takes yes or no, not maybe") << same;
    QTest::newRow("set refuses a category")
        << Words("set @ Web Login x") << password << 1 << QStringLiteral("not a card: Web") << same;
    QTest::newRow("set refuses an empty name")
        << QStringList{QStringLiteral("set"), QStringLiteral("@"), QStringLiteral("Web/Mail"),
                       QString(), QStringLiteral("x")}
        << password << 1 << QStringLiteral("the value name must not be empty") << same;
    QTest::newRow("set refuses VALUE with --generate")
        << Words("set @ Web/Mail Password x --generate") << password << 1
        << QStringLiteral("give VALUE or --generate, not both") << same;
    QTest::newRow("set needs a name") << Words("set @ Web/Mail") << password << 1
                                      << QStringLiteral("give the value's NAME") << same;
    QTest::newRow("unset removes the first of the name")
        << Words("unset @ Web/Mail Login") << password << 0 << QString()
        << Changed(QStringLiteral("<Value Name=\"Login\">ann</Value>"), QString());
    QTest::newRow("unset of a missing value")
        << Words("unset @ Web/Mail Note") << password << 1
        << QStringLiteral("Web/Mail has no value named Note") << same;
    QTest::newRow("rm a card") << Words("rm @ Web/Mail") << password << 0 << QString()
                               << Changed(kMail, QString());
    QTest::newRow("rm an empty category")
        << Words("rm @ Bank") << password << 0 << QString()
        << Changed(QStringLiteral("<Category Name=\"Bank\" Descr=\"\"/>"), QString());
    QTest::newRow("rm a full category needs --recursive")
        << Words("rm @ Web/Old") << password << 1
        << QStringLiteral("Web/Old is a category with contents; add --recursive") << same;
    QTest::newRow("rm --recursive") << Words("rm @ Web/Old --recursive") << password << 0
                                    << QString() << Changed(kOld, QString());
    QTest::newRow("rm the top level")
        << Words("rm @ /") << password << 1
        << QStringLiteral("the top level is not a card or category") << same;
    QTest::newRow("mv a card into a category")
        << Words("mv @ Web/Mail Bank") << password << 0 << QString()
        << Changed(kMail, QString())
               .replace(QStringLiteral("<Category Name=\"Bank\" Descr=\"\"/>"),
                        QStringLiteral("<Category Name=\"Bank\" Descr=\"\">") + kMail
                            + QStringLiteral("</Category>"));
    QTest::newRow("mv a category to the top level")
        << Words("mv @ Web/Old /") << password << 0 << QString()
        << Changed(kOld, QString())
               .replace(QStringLiteral("</Cards>"), kOld + QStringLiteral("</Cards>"));
    QTest::newRow("mv a card to the top level")
        << Words("mv @ Web/Mail /") << password << 1
        << QStringLiteral("a card can only be added inside a category") << same;
    QTest::newRow("mv a category into itself")
        << Words("mv @ Web Web/Old") << password << 1
        << QStringLiteral("cannot move Web into itself or into a category inside it") << same;
    QTest::newRow("mv onto a card") << Words("mv @ Bank Web/Mail") << password << 1
                                    << QStringLiteral("not a category: Web/Mail") << same;
    QTest::newRow("rename a card")
        << Words("rename @ Web/Mail Post") << password << 0 << QString()
        << Changed(QStringLiteral("\"Mail\""), QStringLiteral("\"Post\""));
    QTest::newRow("rename a category to a name with a slash")
        << Words("rename @ Bank A/B") << password << 0 << QString()
        << Changed(QStringLiteral("\"Bank\""), QStringLiteral("\"A/B\""));
    QTest::newRow("rename to nothing")
        << QStringList{QStringLiteral("rename"), QStringLiteral("@"), QStringLiteral("Bank"),
                       QString()}
        << password << 1 << QStringLiteral("the category name must not be empty") << same;
    QTest::newRow("set-description")
        << Words("set-description @ Web/Old Kept") << password << 0 << QString()
        << Changed(QStringLiteral("Old\" Descr=\"\""), QStringLiteral("Old\" Descr=\"Kept\""));
    QTest::newRow("set-description of a card")
        << Words("set-description @ Web/Mail x") << password << 1
        << QStringLiteral("not a category: Web/Mail") << same;
    QTest::newRow("a path that is not there")
        << Words("rm @ Web/Nothing") << password << 1
        << QStringLiteral("no such card or category: Web/Nothing") << same;
    QTest::newRow("wrong password") << Words("rm @ Web/Mail") << QByteArray("wrong\n") << 3
                                    << QStringLiteral("wrong password or damaged file") << same;
    // What a safe cannot store exactly is refused with its place, never cut or replaced.
    QTest::newRow("a NUL in a value from standard input")
        << Words("set @ Web/Mail Password") << password + QByteArray("ab\0cd\n", 6) << 1
        << QStringLiteral("the value holds U+0000 at character 3, which a safe cannot store")
        << same;
    QTest::newRow("an escape in a value")
        << QStringList{"set", "@", "Web/Mail", "Password", "a\x1b[2Jb"} << password << 1
        << QStringLiteral("the value holds U+001B at character 2") << same;
    QTest::newRow("a carriage return in a value is kept")
        << QStringList{"set", "@", "Web/Mail", "Password", "a\rb", "--no-history"} << password << 0
        << QString() << Changed(QStringLiteral(">pw1<"), QStringLiteral(">a&#13;b<"));
    QTest::newRow("a non-character in a name")
        << QStringList{"rename", "@", "Web/Mail", QString(QChar(0xFFFF))} << password << 1
        << QStringLiteral("the name holds U+FFFF at character 1") << same;
    QTest::newRow("a bell in a description")
        << QStringList{"add-category", "@", "/", "New", "--description", "ok\a"} << password << 1
        << QStringLiteral("the text holds U+0007 at character 3") << same;
    QTest::newRow("a password line over 64 KiB")
        << Words("rm @ Web/Mail") << QByteArray(64 * 1024 + 1, 'x') + "\n"
        << 1 << QStringLiteral("a line of input is longer than 64 KiB") << same;
}

void TestCliEdit::changesGiveTheDocument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, code);
    QFETCH(QString, error);
    QFETCH(QString, xml);
    const QString safe = FreshSafe();
    arguments.replace(arguments.indexOf(QStringLiteral("@")), safe);
    const CliRun run = m_cli.Run(arguments, input);
    QVERIFY2(error.isEmpty() ? run.error.isEmpty() : run.error.contains(error),
             qPrintable(run.error));
    QCOMPARE(run.code, code);
    QCOMPARE(m_cli.ExportedXml(safe), xml);
}

void TestCliEdit::valueFromPasswordDescriptorAndPipe()
{
    // With --password-fd, standard input carries only the value.
    const QString safe = FreshSafe();
    const QString passwordFile = m_cli.Path(QStringLiteral("password"));
    m_cli.Write(passwordFile, CliRunner::kPassword);
    const CliRun run = m_cli.Run(
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" 3<") + passwordFile,
         QStringLiteral(COFFREL_CLI_PATH), QStringLiteral("set"), safe, QStringLiteral("Web/Mail"),
         QStringLiteral("Password"), QStringLiteral("--password-fd"), QStringLiteral("3"),
         QStringLiteral("--no-history")},
        "only the value\n", QStringLiteral("/bin/sh"));
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(m_cli.ExportedXml(safe),
             Changed(QStringLiteral(">pw1<"), QStringLiteral(">only the value<")));

    const CliRun closed = m_cli.Run(
        {QStringLiteral("ls"), safe, QStringLiteral("--password-fd"), QStringLiteral("9")});
    QCOMPARE(closed.code, 1);
    QVERIFY2(closed.error.contains(QStringLiteral("cannot read passwords from file descriptor 9")),
             qPrintable(closed.error));
    const CliRun noValue = m_cli.Run(
        {QStringLiteral("set"), safe, QStringLiteral("Web/Mail"), QStringLiteral("Note")});
    QCOMPARE(noValue.code, 1);
    QVERIFY(noValue.error.contains(QStringLiteral("no value on standard input")));
    QCOMPARE(m_cli.ExportedXml(safe),
             Changed(QStringLiteral(">pw1<"), QStringLiteral(">only the value<")));
}

void TestCliEdit::passwordLinesTakeNothingPastTheirLine_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("after"); // shell words after the safe
    QTest::addColumn<QByteArray>("lines");
    const auto row
        = [](const char *name, const char *verb, const char *after, const QByteArray &lines) {
              QTest::newRow(name) << QString::fromUtf8(verb) << QString::fromUtf8(after) << lines;
          };
    row("one password", "ls", "", "secret\n");
    row("a password and a value", "set", "Web/Mail Note", "secret\nhush\n");
    row("current and new password", "passwd", "", "secret\nheron quartz meadow\n");
    row("carriage return line end", "ls", "", "secret\r\n");
    row("from another descriptor", "ls", "--password-fd 3 3<&0", "secret\n");
}

// The tool reads a password line straight from its descriptor, a byte at a time: no byte
// past the line is taken into a buffer of the C library, so what follows on the same pipe
// is still there for the next program.
void TestCliEdit::passwordLinesTakeNothingPastTheirLine()
{
    QFETCH(QString, verb);
    QFETCH(QString, after);
    QFETCH(QByteArray, lines);
    const QString script
        = QStringLiteral("\"$0\" -q %1 \"$1\" %2 >/dev/null || exit 9; cat").arg(verb, after);
    const CliRun run
        = m_cli.Run({QStringLiteral("-c"), script, QStringLiteral(COFFREL_CLI_PATH), FreshSafe()},
                    lines + "what follows\nand more\n", QStringLiteral("/bin/sh"));
    QCOMPARE(CliRunner::WithoutWarnings(run.error), QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("what follows\nand more\n"));
}

void TestCliEdit::generateStoresANewPassword()
{
    const QString safe = FreshSafe();
    QCOMPARE(m_cli
                 .Run({QStringLiteral("set"), safe, QStringLiteral("Web/Mail"),
                       QStringLiteral("--generate"), QStringLiteral("--no-history")})
                 .code,
             0);
    const QByteArray password = m_cli
                                    .Run({QStringLiteral("show"), safe, QStringLiteral("Web/Mail"),
                                          QStringLiteral("-a"), QStringLiteral("Password")})
                                    .out;
    static const QRegularExpression generated(QStringLiteral("^[A-Za-z0-9]{8}$"));
    QVERIFY2(generated.match(QString::fromUtf8(password)).hasMatch(), password.constData());
    QCOMPARE(
        m_cli.ExportedXml(safe),
        Changed(QStringLiteral(">pw1<"), QLatin1Char('>') + QString::fromUtf8(password) + u'<'));
}

void TestCliEdit::setKeepsTheReplacedPassword_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the command word, "@" for the safe
    QTest::addColumn<QString>("xml");           // "@DATE" for the date and time of the change
    const QString kept = QStringLiteral("No</Value><Value Name=\"OldPassword: @DATE\">pw1</Value>"
                                        "</Card>");
    QTest::newRow("a new password") << Words("set @ Web/Mail Password new")
                                    << Changed(QStringLiteral(">pw1<"), QStringLiteral(">new<"))
                                           .replace(QStringLiteral("No</Value></Card>"), kept);
    QTest::newRow("a generated password")
        << Words("set @ Web/Mail --generate")
        << Changed(QStringLiteral(">pw1<"), QStringLiteral(">@GENERATED<"))
               .replace(QStringLiteral("No</Value></Card>"), kept);
    QTest::newRow("--no-history") << Words("set @ Web/Mail Password new --no-history")
                                  << Changed(QStringLiteral(">pw1<"), QStringLiteral(">new<"));
    QTest::newRow("the same password") << Words("set @ Web/Mail Password pw1") << kFixture;
    QTest::newRow("another value") << Words("set @ Web/Mail Login bob")
                                   << Changed(QStringLiteral(">ann<"), QStringLiteral(">bob<"));
    QTest::newRow("a card without a password")
        << Words("set @ Web/Old/Shop Password new")
        << Changed(QStringLiteral("u</Value>"),
                   QStringLiteral("u</Value><Value Name=\"Password\">new</Value>"));
}

void TestCliEdit::setKeepsTheReplacedPassword()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, xml);
    const QString safe = FreshSafe();
    arguments.replace(arguments.indexOf(QStringLiteral("@")), safe);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const CliRun run = m_cli.Run(arguments);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    const QString exported = m_cli.ExportedXml(safe);
    static const QRegularExpression date(QStringLiteral("OldPassword: ([^\"]+)\""));
    const QString dateText = date.match(exported).captured(1);
    if (xml.contains(QStringLiteral("@DATE"))) {
        const QDateTime when = ParseDateTimeText(dateText);
        QVERIFY2(when >= before && when <= after, qPrintable(dateText));
        xml.replace(QStringLiteral("@DATE"), dateText);
    }
    static const QRegularExpression password(QStringLiteral("Name=\"Password\">([^<]*)<"));
    xml.replace(QStringLiteral("@GENERATED"), password.match(exported).captured(1));
    QCOMPARE(exported, xml);
}

CliRun TestCliEdit::RunOnTerminal(const QStringList &driverArguments) const
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    return m_cli.Run(QStringList{QStringLiteral(COFFREL_SOURCE_DIR "/tests/cli/pty_drive.py")}
                         + driverArguments,
                     QByteArray(), python);
}

void TestCliEdit::valueTypedOnTerminalIsNotEchoed()
{
    const QString safe = FreshSafe();
    const CliRun run = RunOnTerminal(
        {QStringLiteral("--answer"), QStringLiteral("Password:=secret"), QStringLiteral("--answer"),
         QStringLiteral("Value of Note:=hush hush"), QStringLiteral("--"),
         QStringLiteral(COFFREL_CLI_PATH), QStringLiteral("set"), safe, QStringLiteral("Web/Mail"),
         QStringLiteral("Note")});
    if (run.code == -1)
        QSKIP("python3 is not installed");
    QCOMPARE(run.code, 0); // 125 would mean the terminal echoed the typing
    QVERIFY2(run.out.contains("Password: ") && run.out.contains("Value of Note: "), run.out);
    QVERIFY2(!run.out.contains("hush") && !run.out.contains("secret"), run.out);
    QCOMPARE(m_cli.ExportedXml(safe),
             Changed(QStringLiteral("No</Value></Card>"),
                     QStringLiteral("No</Value><Value Name=\"Note\">hush hush</Value></Card>")));
}

void TestCliEdit::importFromStandardInputAsksTheTerminal()
{
    // The XML comes on standard input, so the new password is asked on the terminal.
    const QString xml = m_cli.Path(QStringLiteral("piped.xml"));
    m_cli.Write(xml, kFixture.toUtf8());
    const QString safe = m_cli.Path(QStringLiteral("piped.cfl"));
    const CliRun run = RunOnTerminal({QStringLiteral("--stdin"), xml, QStringLiteral("--answer"),
                                      QStringLiteral("Password:=tty"), QStringLiteral("--answer"),
                                      QStringLiteral("Repeat password:=tty"), QStringLiteral("--"),
                                      QStringLiteral(COFFREL_CLI_PATH), QStringLiteral("import"),
                                      QStringLiteral("-"), safe});
    if (run.code == -1)
        QSKIP("python3 is not installed");
    QCOMPARE(run.code, 0);
    QCOMPARE(CliRunner::XmlOf(m_cli.Run({QStringLiteral("export"), safe}, "tty\n").out), kFixture);

    // A script gives it with --password-fd instead.
    const QString again = m_cli.Path(QStringLiteral("piped-fd.cfl"));
    const CliRun scripted = m_cli.Run(
        {QStringLiteral("-c"),
         QStringLiteral("printf 'fd kestrel lantern\\n' | { exec \"$0\" \"$@\" 3<&0 <") + xml
             + QStringLiteral("; }"),
         QStringLiteral(COFFREL_CLI_PATH), QStringLiteral("import"), QStringLiteral("-"), again,
         QStringLiteral("--password-fd"), QStringLiteral("3")},
        QByteArray(), QStringLiteral("/bin/sh"));
    QCOMPARE(scripted.error, QString());
    QCOMPARE(scripted.code, 0);
    QCOMPARE(
        CliRunner::XmlOf(m_cli.Run({QStringLiteral("export"), again}, "fd kestrel lantern\n").out),
        kFixture);

    // Without a terminal and without --password-fd it says how to give the password.
    const QString setsid = QStandardPaths::findExecutable(QStringLiteral("setsid"));
    if (setsid.isEmpty())
        return;
    const CliRun detached = m_cli.Run({QStringLiteral("-w"), QStringLiteral(COFFREL_CLI_PATH),
                                       QStringLiteral("import"), QStringLiteral("-"),
                                       m_cli.Path(QStringLiteral("never.cfl"))},
                                      kFixture.toUtf8(), setsid);
    QCOMPARE(detached.code, 1);
    QVERIFY2(detached.error.contains(QStringLiteral("--password-fd N")),
             qPrintable(detached.error));
    QVERIFY(!QFile::exists(m_cli.Path(QStringLiteral("never.cfl"))));
}

void TestCliEdit::quietLeavesOutPromptsAndReports()
{
    const QString safe = FreshSafe();
    const CliRun report = m_cli.Run({QStringLiteral("refresh"), safe});
    QVERIFY(report.out.startsWith("Passwords found: 1\n"));
    const CliRun quiet = m_cli.Run({QStringLiteral("-q"), QStringLiteral("refresh"), safe});
    QCOMPARE(quiet.code, 0);
    QCOMPARE(quiet.out, QByteArray());
    const CliRun notFound = m_cli.Run(
        {QStringLiteral("search"), safe, QStringLiteral("zzz"), QStringLiteral("--quiet")});
    QCOMPARE(notFound.code, 0);
    QCOMPARE(notFound.error, QString());
    QCOMPARE(m_cli.Run({QStringLiteral("search"), safe, QStringLiteral("zzz")}).error,
             QStringLiteral("Not found\n"));

    const CliRun typed = RunOnTerminal({QStringLiteral("--answer"), QStringLiteral("=secret"),
                                        QStringLiteral("--"), QStringLiteral(COFFREL_CLI_PATH),
                                        QStringLiteral("-q"), QStringLiteral("ls"), safe});
    if (typed.code == -1)
        QSKIP("python3 is not installed");
    QCOMPARE(typed.code, 0);
    QVERIFY2(!typed.out.contains("Password:") && typed.out.contains("Mail"), typed.out);
}

void TestCliEdit::showAttributePrintsTheRawText()
{
    const QString safe = m_cli.MakeSafe(
        QStringLiteral("raw"),
        "<Wallet><Cards><Category Name=\"C\" Descr=\"about\"><Card Name=\"K\">"
        "<Value Name=\"Note\">two\nlines \xc3\xa9 </Value><Value Name=\"Empty\"/></Card>"
        "</Category></Cards></Wallet>");
    const QString attribute = QStringLiteral("-a");
    QCOMPARE(m_cli
                 .Run({QStringLiteral("show"), safe, QStringLiteral("C/K"), attribute,
                       QStringLiteral("Note")})
                 .out,
             QByteArray("two\nlines \xc3\xa9 "));
    const CliRun empty = m_cli.Run({QStringLiteral("show"), safe, QStringLiteral("C/K"),
                                    QStringLiteral("--attribute"), QStringLiteral("Empty")});
    QCOMPARE(empty.code, 0);
    QCOMPARE(empty.out, QByteArray());
    QCOMPARE(m_cli
                 .Run({QStringLiteral("show"), safe, QStringLiteral("C"), attribute,
                       QStringLiteral("Description")})
                 .out,
             QByteArray("about"));
    const CliRun missing = m_cli.Run({QStringLiteral("show"), safe, QStringLiteral("C/K"),
                                      attribute, QStringLiteral("Password")});
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.out, QByteArray());
    QCOMPARE(missing.error, QStringLiteral("coffrel-cli: C/K has no value named Password\n"));
}

void TestCliEdit::jsonReadsBack()
{
    const QString safe = FreshSafe();
    const QJsonObject tree
        = QJsonDocument::fromJson(
              m_cli.Run({QStringLiteral("ls"), safe, QStringLiteral("--json")}).out)
              .object();
    const QJsonArray items = tree.value(QStringLiteral("items")).toArray();
    QStringList listed;
    for (const QJsonValue &item : items) {
        const QJsonObject entry = item.toObject();
        listed.append(QStringLiteral("%1 %2 %3")
                          .arg(entry.value(QStringLiteral("kind")).toString(),
                               entry.value(QStringLiteral("path")).toString())
                          .arg(entry.value(QStringLiteral("depth")).toInt()));
    }
    QCOMPARE(
        listed,
        QStringList({QStringLiteral("category Web 0"), QStringLiteral("card Web/Mail 1"),
                     QStringLiteral("category Web/Old 1"), QStringLiteral("card Web/Old/Shop 2"),
                     QStringLiteral("category Bank 0")}));

    const QStringList show{QStringLiteral("show"), safe, QStringLiteral("Web/Mail"),
                           QStringLiteral("--json")};
    const QJsonObject hidden = QJsonDocument::fromJson(m_cli.Run(show).out).object();
    QCOMPARE(hidden.value(QStringLiteral("kind")).toString(), QStringLiteral("card"));
    QCOMPARE(hidden.value(QStringLiteral("name")).toString(), QStringLiteral("Mail"));
    const QJsonArray hiddenValues = hidden.value(QStringLiteral("values")).toArray();
    QCOMPARE(hiddenValues.size(), 3);
    QCOMPARE(hiddenValues.at(1).toObject(),
             QJsonObject({{QStringLiteral("name"), QStringLiteral("Password")}}));
    const QJsonArray shown = QJsonDocument::fromJson(
                                 m_cli.Run(show + QStringList{QStringLiteral("--show-values")}).out)
                                 .object()
                                 .value(QStringLiteral("values"))
                                 .toArray();
    QCOMPARE(shown.at(1).toObject().value(QStringLiteral("value")).toString(),
             QStringLiteral("pw1"));
    const QJsonObject category
        = QJsonDocument::fromJson(
              m_cli
                  .Run({QStringLiteral("show"), safe, QStringLiteral("Web"),
                        QStringLiteral("--json"), QStringLiteral("--show-values")})
                  .out)
              .object();
    QCOMPARE(category.value(QStringLiteral("values")).toArray().at(0).toObject(),
             QJsonObject({{QStringLiteral("name"), QStringLiteral("Description")},
                          {QStringLiteral("value"), QStringLiteral("Sites")}}));

    const QJsonArray found
        = QJsonDocument::fromJson(m_cli
                                      .Run({QStringLiteral("search"), safe, QStringLiteral("o"),
                                            QStringLiteral("--values"), QStringLiteral("--json")})
                                      .out)
              .object()
              .value(QStringLiteral("items"))
              .toArray();
    QCOMPARE(found.size(), 2);
    // "No" of ActualPassword holds the "o"; Shop holds it in its name.
    QCOMPARE(found.at(0).toObject(),
             QJsonObject(
                 {{QStringLiteral("path"), QStringLiteral("Web/Mail")},
                  {QStringLiteral("name"), QStringLiteral("Mail")},
                  {QStringLiteral("kind"), QStringLiteral("card")},
                  {QStringLiteral("depth"), 1},
                  {QStringLiteral("nameMatches"), false},
                  {QStringLiteral("valueMatches"), QJsonArray{QStringLiteral("ActualPassword")}}}));
    QCOMPARE(found.at(1).toObject().value(QStringLiteral("path")).toString(),
             QStringLiteral("Web/Old/Shop"));
    QCOMPARE(found.at(1).toObject().value(QStringLiteral("nameMatches")).toBool(), true);
}

void TestCliEdit::searchFindsNamesAndValues_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("paths");
    QTest::newRow("part of a name")
        << QStringList() << QStringLiteral("o") << QByteArray("Web/Old/Shop\n");
    QTest::newRow("letter case counts") << QStringList() << QStringLiteral("mail") << QByteArray();
    QTest::newRow("--ignore-case") << QStringList{QStringLiteral("--ignore-case")}
                                   << QStringLiteral("o") << QByteArray("Web/Old/\nWeb/Old/Shop\n");
    QTest::newRow("values left out without --values")
        << QStringList() << QStringLiteral("ann") << QByteArray();
    QTest::newRow("a value") << QStringList{QStringLiteral("--values")} << QStringLiteral("ann")
                             << QByteArray("Web/Mail\n");
    QTest::newRow("a category's description") << QStringList{QStringLiteral("--values")}
                                              << QStringLiteral("Sites") << QByteArray("Web/\n");
    QTest::newRow("never a password")
        << QStringList{QStringLiteral("--values")} << QStringLiteral("pw1") << QByteArray();
    QTest::newRow("never an old password")
        << QStringList{QStringLiteral("--values")} << QStringLiteral("old-secret") << QByteArray();
}

void TestCliEdit::searchFindsNamesAndValues()
{
    QFETCH(QStringList, options);
    QFETCH(QString, text);
    QFETCH(QByteArray, paths);
    const QString safe = m_cli.MakeSafe(
        QStringLiteral("search"),
        Changed(QStringLiteral("No</Value></Card>"),
                QStringLiteral("No</Value><Value Name=\"OldPassword: 1.1.2026, 10:00:00\">"
                               "old-secret</Value></Card>"))
            .toUtf8());
    const CliRun run = m_cli.Run(QStringList{QStringLiteral("search"), safe, text} + options);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, paths);
}

void TestCliEdit::everyCommandIsDocumented()
{
    // The commands the tool's help lists: "  WORD ..." lines under "Commands:".
    const QString help = QString::fromUtf8(m_cli.Run({QStringLiteral("--help")}).out);
    const QString commands = help.section(QStringLiteral("Commands:\n"), 1)
                                 .section(u'\n' + QStringLiteral("\n"), 0, 0);
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z-]+)"),
                                                QRegularExpression::MultilineOption);
    QStringList words;
    for (const QRegularExpressionMatch &match : commandLine.globalMatch(commands))
        words.append(match.captured(1));
    QVERIFY(words.contains(QStringLiteral("set")) && words.contains(QStringLiteral("clip")));
    QFile manPage(QStringLiteral(COFFREL_CLI_MANUAL));
    QFile readme(QStringLiteral(COFFREL_SOURCE_DIR "/README.md"));
    QVERIFY(manPage.open(QIODevice::ReadOnly) && readme.open(QIODevice::ReadOnly));
    const QString man = QString::fromUtf8(manPage.readAll());
    const QString table = QString::fromUtf8(readme.readAll());
    for (const QString &word : std::as_const(words)) {
        // In roff a command's "-" is written "\-".
        const QString roffWord
            = QRegularExpression::escape(QString(word).replace(u'-', QStringLiteral("\\-")));
        const QRegularExpression entry(QStringLiteral("^\\.B[IR]? \"?") + roffWord
                                           + QStringLiteral("[ \"]"),
                                       QRegularExpression::MultilineOption);
        QVERIFY2(entry.match(man).hasMatch(), qPrintable(QStringLiteral("man page: ") + word));
        QVERIFY2(table.contains(QStringLiteral("\n| `") + word + u' '),
                 qPrintable(QStringLiteral("README: ") + word));
    }
    // The page made from the command table renders as man shows it, without a warning.
    QProcess renderer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    renderer.setProcessEnvironment(environment);
    renderer.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                           QStringLiteral(COFFREL_CLI_MANUAL)});
    QVERIFY(renderer.waitForFinished());
    QCOMPARE(QString::fromUtf8(renderer.readAllStandardError()), QString());
    QCOMPARE(renderer.exitCode(), 0);
    const QString shown = QString::fromUtf8(renderer.readAllStandardOutput());
    QVERIFY(shown.contains(QStringLiteral("--new-password")));
    QVERIFY(shown.contains(QStringLiteral("EXIT STATUS")));
}

QTEST_GUILESS_MAIN(TestCliEdit)
#include "tst_CliEdit.moc"
