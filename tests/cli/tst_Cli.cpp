#include "document/DocumentLimits.h"
#include "document/SafeDocument.h"
#include "storage/SafeCodec.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kVectors = QStringLiteral(COFFREL_VECTORS_DIR);
const QByteArray kPassword = "secret\n";

// What one run of the tool gave.
struct CliRun
{
    int code = -1;
    QByteArray out;
    QString error;
};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of a file the test cannot do without; a missing one stops the test with its name.
QByteArray ReadTestData(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data: %s (%s)", qPrintable(path), qPrintable(file.errorString()));
    return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString XmlOf(const QByteArray &utf8)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
        return QStringLiteral("(not well-formed)");
    return document.XmlText();
}

const QByteArray kRefreshFixture
    = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Sites\" Descr=\"\">"
      "<Card Name=\"A\"><Value Name=\"Password\">pa</Value>"
      "<Value Name=\"AutoChangePassword\">Yes</Value><Value "
      "Name=\"ActualPassword\">Yes</Value></Card>"
      "<Category Name=\"Deep\" Descr=\"\"><Card Name=\"B\"><Value Name=\"Password\">pb</Value>"
      "<Value Name=\"AutoChangePassword\">YES</Value></Card></Category>"
      "<Card Name=\"C\"><Value Name=\"Password\">pc</Value>"
      "<Value Name=\"AutoChangePassword\">Y</Value></Card>"
      "<Card Name=\"D\"><Value Name=\"Password\">pd</Value></Card>"
      "<Card Name=\"Memo\"><Value Name=\"Note\">n</Value><Value Name=\"Description\"/></Card>"
      "</Category></Cards></Wallet>";

} // namespace

// Runs the real coffrel-cli with passwords piped on standard input, under a home folder of
// its own so the user's settings are never read or written.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportGivesTheStoredText_data();
    void exportGivesTheStoredText();
    void importThenExportKeepsTheDocument();
    void importRefusesAnExistingSafe();
    void importReadsTheDeclaredEncoding();
    void badInputGivesItsCodeAndMessage_data();
    void badInputGivesItsCodeAndMessage();
    void addedCardsShowTheirGeneratedPassword();
    void listFollowsTheTreeRules();
    void listSurvivesDeepNesting();
    void namesWithSlashesAreEscaped();
    void refreshAllCountsAndKeepsHistory();
    void refreshWithoutChangeLeavesTheFile();
    void refreshOneCard();
    void passwdReplacesThePassword();
    void generateFollowsOptionsAndSettings();
    void codePageRoundTripsCyrillic();
    void helpListsCommandsAndExitCodes();

private:
    CliRun Run(const QStringList &arguments, const QByteArray &input = kPassword,
               const QString &program = QStringLiteral(COFFREL_CLI_PATH)) const;
    QString Path(const QString &name) const { return m_files.filePath(name); }
    // A safe made by importing the XML text under the password "secret".
    QString MakeSafe(const QString &name, const QByteArray &xml);

    QTemporaryDir m_home;
    QTemporaryDir m_files;
    QString m_small; // the small vector's text under "secret"
};

CliRun TestCli::Run(const QStringList &arguments, const QByteArray &input,
                    const QString &program) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

QString TestCli::MakeSafe(const QString &name, const QByteArray &xml)
{
    const QString xmlPath = Path(name + QStringLiteral(".xml"));
    const QString safePath = Path(name + QStringLiteral(".cfl"));
    QFile::remove(safePath);
    WriteAll(xmlPath, xml);
    const CliRun run = Run({QStringLiteral("import"), xmlPath, safePath});
    if (run.code != 0)
        qWarning() << "import failed:" << run.error;
    return safePath;
}

void TestCli::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_files.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("config")));
    m_small = MakeSafe(QStringLiteral("small"),
                       ReadTestData(kVectors + QStringLiteral("/small-safe.xml")));
    QVERIFY(QFile::exists(m_small));
    WriteAll(Path(QStringLiteral("empty.cfl")), QByteArray());
    WriteAll(Path(QStringLiteral("cut.cfl")), ReadAll(m_small).chopped(1));
    WriteAll(Path(QStringLiteral("garbage.cfl")),
             SafeCodec::Encrypt("this is no zlib stream", QStringLiteral("secret")));
    WriteAll(Path(QStringLiteral("broken.cfl")),
             SafeCodec::Encrypt(SafeCodec::PackBytes("<Wallet><Cards>"), QStringLiteral("secret")));
    WriteAll(Path(QStringLiteral("broken.xml")), "<Wallet><Cards></Wallet>");
    WriteAll(Path(QStringLiteral("plain-file")), "not a folder");
    WriteAll(Path(QStringLiteral("unknown-encoding.xml")),
             "<?xml version=\"1.0\" encoding=\"x-nonsense\"?><Wallet><Cards/></Wallet>");
    WriteAll(Path(QStringLiteral("bad-utf8.xml")), "<Wallet Name=\"\xe9\"><Cards/></Wallet>");
    WriteAll(Path(QStringLiteral("foreign-name.xml")),
             QStringLiteral("<Wallet><Cards><Ж/></Cards></Wallet>").toUtf8());
}

void TestCli::exportGivesTheStoredText_data()
{
    QTest::addColumn<QString>("safe");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("text");
    const QJsonArray vectors
        = QJsonDocument::fromJson(ReadTestData(kVectors + QStringLiteral("/vectors.json"))).array();
    QVERIFY(!vectors.isEmpty());
    for (const QJsonValue &vector : vectors) {
        const QJsonObject entry = vector.toObject();
        const QString file = entry.value(QStringLiteral("file")).toString();
        QTest::newRow(qPrintable(file))
            << kVectors + QLatin1Char('/') + file
            << entry.value(QStringLiteral("password")).toString().toUtf8() + '\n'
            << kVectors + QLatin1Char('/') + entry.value(QStringLiteral("text_file")).toString();
    }
}

void TestCli::exportGivesTheStoredText()
{
    QFETCH(QString, safe);
    QFETCH(QByteArray, password);
    QFETCH(QString, text);
    const CliRun run = Run({QStringLiteral("export"), safe}, password);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, ReadAll(text));
}

void TestCli::importThenExportKeepsTheDocument()
{
    const QByteArray xml = ReadTestData(kVectors + QStringLiteral("/small-safe.xml"));
    const QString safe = MakeSafe(QStringLiteral("small"), xml);
    const CliRun exported = Run({QStringLiteral("export"), safe});
    QCOMPARE(exported.code, 0);
    QCOMPARE(XmlOf(exported.out), XmlOf(xml));
    const CliRun listed = Run({QStringLiteral("ls"), safe});
    QCOMPARE(listed.code, 0);
    QCOMPARE(QString::fromUtf8(listed.out), QStringLiteral("Web/\n  Café\n"));
}

void TestCli::importRefusesAnExistingSafe()
{
    const QString xmlPath = Path(QStringLiteral("refuse.xml"));
    WriteAll(xmlPath, "<Wallet Version=\"1.0\"><Cards/></Wallet>");
    const QString safe = Path(QStringLiteral("existing.cfl"));
    WriteAll(safe, "precious bytes");
    CliRun run = Run({QStringLiteral("import"), xmlPath, safe});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.error.startsWith(QStringLiteral("coffrel-cli: ")), qPrintable(run.error));
    QVERIFY2(run.error.contains(QStringLiteral("already exists")), qPrintable(run.error));
    QCOMPARE(ReadAll(safe), QByteArray("precious bytes"));

    run = Run({QStringLiteral("import"), xmlPath, safe, QStringLiteral("--force")});
    QCOMPARE(run.code, 0);
    QCOMPARE(XmlOf(Run({QStringLiteral("export"), safe}).out), XmlOf(ReadAll(xmlPath)));
}

void TestCli::importReadsTheDeclaredEncoding()
{
    const QString expected = QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category "
                                            "Name=\"Caf\u00e9 \u00e0 5\u20ac\" Descr=\"\"/>"
                                            "</Cards></Wallet>");
    QByteArray latin = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                       "<Wallet Version=\"1.0\"><Cards><Category Name=\"Caf\xe9 \xe0 5\x80\" "
                       "Descr=\"\"/></Cards></Wallet>";
    QByteArray utf16("\xff\xfe", 2);
    for (QChar character : expected)
        utf16.append(static_cast<char>(character.unicode() & 0xff))
            .append(static_cast<char>(character.unicode() >> 8));
    for (const QByteArray &bytes : {latin, utf16}) {
        const QString safe = MakeSafe(QStringLiteral("declared"), bytes);
        const CliRun run = Run({QStringLiteral("export"), safe});
        QCOMPARE(run.code, 0);
        QCOMPARE(XmlOf(run.out), XmlOf(expected.toUtf8()));
    }
}

void TestCli::badInputGivesItsCodeAndMessage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString exportWord = QStringLiteral("export");
    const QString good = kVectors + QStringLiteral("/small-safe.xml");
    const QString missing = Path(QStringLiteral("nothing.cfl"));
    QTest::newRow("missing file") << QStringList{exportWord, missing} << kPassword << 2
                                  << QStringLiteral("cannot open ") + missing;
    QTest::newRow("folder") << QStringList{exportWord, m_files.path()} << kPassword << 2
                            << QStringLiteral("cannot open ") + m_files.path();
    QTest::newRow("wrong password") << QStringList{exportWord, m_small} << QByteArray("wrong\n")
                                    << 3 << QStringLiteral("wrong password or damaged file");
    QTest::newRow("0-byte file") << QStringList{exportWord, Path(QStringLiteral("empty.cfl"))}
                                 << kPassword << 3
                                 << QStringLiteral("wrong password or damaged file");
    QTest::newRow("cut file") << QStringList{exportWord, Path(QStringLiteral("cut.cfl"))}
                              << kPassword << 3 << QStringLiteral("wrong password or damaged file");
    QTest::newRow("garbage payload") << QStringList{exportWord, Path(QStringLiteral("garbage.cfl"))}
                                     << kPassword << 4 << QStringLiteral("not a safe file");
    QTest::newRow("not well-formed safe")
        << QStringList{QStringLiteral("ls"), Path(QStringLiteral("broken.cfl"))} << kPassword << 4
        << QStringLiteral("the safe's text is not a well-formed XML document");
    QTest::newRow("not well-formed import")
        << QStringList{QStringLiteral("import"), Path(QStringLiteral("broken.xml")),
                       Path(QStringLiteral("new.cfl"))}
        << kPassword << 4
        << Path(QStringLiteral("broken.xml"))
               + QStringLiteral(" is not a well-formed XML document");
    const QString unknownEncoding = Path(QStringLiteral("unknown-encoding.xml"));
    QTest::newRow("unknown encoding")
        << QStringList{QStringLiteral("import"), unknownEncoding, Path(QStringLiteral("new.cfl"))}
        << kPassword << 4
        << unknownEncoding + QStringLiteral(" declares the unknown encoding x-nonsense");
    const QString badUtf8 = Path(QStringLiteral("bad-utf8.xml"));
    QTest::newRow("invalid UTF-8")
        << QStringList{QStringLiteral("import"), badUtf8, Path(QStringLiteral("new.cfl"))}
        << kPassword << 4 << badUtf8 + QStringLiteral(" is not valid text in the encoding UTF-8");
    const QString foreignName = Path(QStringLiteral("foreign-name.xml"));
    QTest::newRow("name outside the code page")
        << QStringList{QStringLiteral("import"), foreignName, Path(QStringLiteral("new.cfl"))}
        << kPassword << 5
        << QStringLiteral("cannot write %1: a name holds a character that code page 1252")
               .arg(Path(QStringLiteral("new.cfl")));
    QTest::newRow("missing import")
        << QStringList{QStringLiteral("import"), Path(QStringLiteral("nothing.xml")),
                       Path(QStringLiteral("new.cfl"))}
        << kPassword << 2 << QStringLiteral("cannot open ");
    const QString noFolder = Path(QStringLiteral("no-folder/new.cfl"));
    QTest::newRow("target folder missing")
        << QStringList{QStringLiteral("import"), good, noFolder} << kPassword << 5
        << QStringLiteral("cannot write ") + noFolder;
    const QString underFile = Path(QStringLiteral("plain-file/new.cfl"));
    QTest::newRow("target parent is a file")
        << QStringList{QStringLiteral("import"), good, underFile} << kPassword << 5
        << QStringLiteral("cannot write ") + underFile;
    QTest::newRow("unknown path") << QStringList{QStringLiteral("show"), m_small,
                                                 QStringLiteral("Web/Nothing")}
                                  << kPassword << 1
                                  << QStringLiteral("no such card or category: Web/Nothing");
    QTest::newRow("path below a card")
        << QStringList{QStringLiteral("show"), m_small, QStringLiteral("Web/Café/URL")} << kPassword
        << 1 << QStringLiteral("no such card or category: Web/Café/URL");
    QTest::newRow("card at the top level")
        << QStringList{QStringLiteral("add-card"), m_small, QStringLiteral("/"),
                       QStringLiteral("X")}
        << kPassword << 1 << QStringLiteral("a card can only be added inside a category");
    QTest::newRow("card inside a card")
        << QStringList{QStringLiteral("add-card"), m_small, QStringLiteral("Web/Café"),
                       QStringLiteral("X")}
        << kPassword << 1 << QStringLiteral("not a category: Web/Café");
    QTest::newRow("unknown template")
        << QStringList{QStringLiteral("add-card"),   m_small,
                       QStringLiteral("Web"),        QStringLiteral("X"),
                       QStringLiteral("--template"), QStringLiteral("Nope")}
        << kPassword << 1 << QStringLiteral("no card template named Nope");
    QTest::newRow("bad code page")
        << QStringList{QStringLiteral("ls"), m_small, QStringLiteral("--codepage"),
                       QStringLiteral("1200")}
        << kPassword << 1 << QStringLiteral("unsupported code page 1200");
    QTest::newRow("missing argument") << QStringList{QStringLiteral("show"), m_small} << kPassword
                                      << 1 << QStringLiteral("wrong number of arguments");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << kPassword << 1
                                     << QStringLiteral("unknown command: frobnicate");
    QTest::newRow("no password given") << QStringList{exportWord, m_small} << QByteArray() << 1
                                       << QStringLiteral("no password on standard input");
}

void TestCli::badInputGivesItsCodeAndMessage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QByteArray before = ReadAll(m_small);
    const CliRun run = Run(arguments, input);
    QCOMPARE(run.code, code);
    QVERIFY2(run.error.startsWith(QStringLiteral("coffrel-cli: ") + message),
             qPrintable(run.error));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(ReadAll(m_small), before);
    QVERIFY(!QFile::exists(Path(QStringLiteral("new.cfl"))));
}

void TestCli::addedCardsShowTheirGeneratedPassword()
{
    const QString safe
        = MakeSafe(QStringLiteral("built"), "<Wallet Version=\"1.0\"><Cards></Cards></Wallet>");
    QCOMPARE(Run({QStringLiteral("add-category"), safe, QStringLiteral("/"), QStringLiteral("Web")})
                 .code,
             0);
    QCOMPARE(
        Run({QStringLiteral("add-category"), safe, QStringLiteral("Web"), QStringLiteral("Mail"),
             QStringLiteral("--description"), QStringLiteral("Mail accounts")})
            .code,
        0);
    QCOMPARE(Run({QStringLiteral("add-card"), safe, QStringLiteral("Web/Mail"),
                  QStringLiteral("Work"), QStringLiteral("--template"), QStringLiteral("Login")})
                 .code,
             0);
    QCOMPARE(Run({QStringLiteral("add-card"), safe, QStringLiteral("Web"), QStringLiteral("Plain")})
                 .code,
             0);
    QCOMPARE(QString::fromUtf8(Run({QStringLiteral("ls"), safe}).out),
             QStringLiteral("Web/\n  Mail/\n    Work\n  Plain\n"));

    const QString card = QStringLiteral("Web/Mail/Work");
    const CliRun shown = Run({QStringLiteral("show"), safe, card, QStringLiteral("--show-values")});
    QCOMPARE(shown.code, 0);
    static const QRegularExpression values(
        QStringLiteral("^URL: \nLogin: \nPassword: ([A-Za-z0-9]{8})\nAutoChangePassword: Yes\n"
                       "ActualPassword: No\nDescription: \n$"));
    const QRegularExpressionMatch match = values.match(QString::fromUtf8(shown.out));
    QVERIFY2(match.hasMatch(), shown.out.constData());
    QVERIFY(
        Run({QStringLiteral("export"), safe})
            .out.contains("<Value Name=\"Password\">" + match.captured(1).toUtf8() + "</Value>"));

    const CliRun hidden = Run({QStringLiteral("show"), safe, card});
    QCOMPARE(QString::fromUtf8(hidden.out),
             QStringLiteral("URL: *\nLogin: *\nPassword: *\nAutoChangePassword: *\n"
                            "ActualPassword: *\nDescription: *\n"));
    QCOMPARE(Run({QStringLiteral("show"), safe, QStringLiteral("Web/Mail/")}).out,
             QByteArray("Description: *\n"));
    QCOMPARE(Run({QStringLiteral("show"), safe, QStringLiteral("/Web/Mail"),
                  QStringLiteral("--show-values")})
                 .out,
             QByteArray("Description: Mail accounts\n"));
    QCOMPARE(Run({QStringLiteral("show"), safe, QStringLiteral("Web/Plain")}).out, QByteArray());
}

void TestCli::listFollowsTheTreeRules()
{
    const QString safe = MakeSafe(
        QStringLiteral("rules"),
        "<Wallet Version=\"1.0\"><Cards><Category Name=\"B\" Descr=\"\"><Card Name=\"1\"/>"
        "<Category Name=\"In\" Descr=\"\"/><Card/><Card Name=\"3\"/></Category>"
        "<Category Name=\"A\" Descr=\"\"/><card Name=\"lower\"/><Card "
        "Name=\"Top\"/></Cards></Wallet>");
    const CliRun run = Run({QStringLiteral("ls"), safe});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("B/\n  1\n  In/\nA/\nlower/\nTop\n"));
    QCOMPARE(Run({QStringLiteral("show"), safe, QStringLiteral("B/3")}).code, 1);
}

void TestCli::listSurvivesDeepNesting()
{
    // The deepest safe there may be (Cards is the first level) lists on a small stack.
    constexpr int kDepth = kDeepestNesting - 1;
    const QByteArray open = "<Category Name=\"c\" Descr=\"\">";
    const QByteArray xml = "<Wallet Version=\"1.0\"><Cards>" + open.repeated(kDepth)
                           + QByteArray("</Category>").repeated(kDepth) + "</Cards></Wallet>";
    const QString safe = MakeSafe(QStringLiteral("deep"), xml);
    const CliRun run
        = Run({QStringLiteral("-c"), QStringLiteral("ulimit -s 256 && exec \"$0\" \"$@\""),
               QStringLiteral(COFFREL_CLI_PATH), QStringLiteral("ls"), safe},
              kPassword, QStringLiteral("/bin/sh"));
    QCOMPARE(run.code, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    QCOMPARE(lines.size(), kDepth + 1);
    QCOMPARE(lines.at(kDepth - 1), QByteArray(2 * (kDepth - 1), ' ') + "c/");
}

void TestCli::namesWithSlashesAreEscaped()
{
    const QString safe
        = MakeSafe(QStringLiteral("slashes"),
                   "<Wallet Version=\"1.0\"><Cards><Category Name=\"a/b\" Descr=\"\">"
                   "<Card Name=\"x\\y\"><Value "
                   "Name=\"Password\">p</Value></Card></Category></Cards></Wallet>");
    QCOMPARE(QString::fromUtf8(Run({QStringLiteral("ls"), safe}).out),
             QStringLiteral("a\\/b/\n  x\\\\y\n"));
    const CliRun run = Run({QStringLiteral("show"), safe, QStringLiteral("a\\/b/x\\\\y"),
                            QStringLiteral("--show-values")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("Password: p\n"));
}

void TestCli::refreshAllCountsAndKeepsHistory()
{
    const QString safe = MakeSafe(QStringLiteral("refresh-all"), kRefreshFixture);
    const CliRun run = Run({QStringLiteral("refresh"), safe});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Passwords found: 4\nChanged passwords: 2\nProtected passwords: 2.\n\n"
                            "Changed passwords marked as Not Actual.\n"));
    const QString text = QString::fromUtf8(Run({QStringLiteral("export"), safe}).out);
    for (const QString &old : {QStringLiteral("pa"), QStringLiteral("pb")}) {
        const QRegularExpression history(
            QStringLiteral("<Value Name=\"OldPassword: [^\"]+\">%1</Value>").arg(old));
        QVERIFY2(history.match(text).hasMatch(), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("<Value Name=\"Password\">%1<").arg(old)));
    }
    QCOMPARE(text.count(QStringLiteral("OldPassword: ")), 2);
    QVERIFY(text.contains(QStringLiteral("<Value Name=\"Password\">pc</Value>")));
    QVERIFY(text.contains(QStringLiteral("<Value Name=\"Password\">pd</Value>")));
    QVERIFY(text.contains(QStringLiteral("<Value Name=\"ActualPassword\">No</Value>")));
}

void TestCli::refreshWithoutChangeLeavesTheFile()
{
    QByteArray fixture = kRefreshFixture;
    fixture.replace(">Yes<", ">No<").replace(">YES<", ">no<");
    const QString safe = MakeSafe(QStringLiteral("refresh-none"), fixture);
    const QByteArray before = ReadAll(safe);
    const CliRun run = Run({QStringLiteral("refresh"), safe});
    QCOMPARE(run.code, 0);
    QVERIFY(
        run.out.startsWith("Passwords found: 4\nChanged passwords: 0\nProtected passwords: 4."));
    QCOMPARE(ReadAll(safe), before);
}

void TestCli::refreshOneCard()
{
    const QString safe = MakeSafe(QStringLiteral("refresh-one"), kRefreshFixture);
    const QByteArray before = ReadAll(safe);
    CliRun run = Run({QStringLiteral("refresh"), safe, QStringLiteral("Sites/Memo")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("Password is not found\n"));
    QCOMPARE(ReadAll(safe), before);

    run = Run({QStringLiteral("refresh"), safe, QStringLiteral("Sites")});
    QCOMPARE(run.code, 1);
    QCOMPARE(ReadAll(safe), before);

    run = Run({QStringLiteral("refresh"), safe, QStringLiteral("Sites/D")});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Password is changed and marked as Not Actual. After you change it in "
                            "your system you can mark the password as Actual.\n"));
    const QString text = QString::fromUtf8(Run({QStringLiteral("export"), safe}).out);
    QCOMPARE(text.count(QStringLiteral("OldPassword: ")), 1);
    QVERIFY(QRegularExpression(QStringLiteral("OldPassword: [^\"]+\">pd<")).match(text).hasMatch());
}

void TestCli::passwdReplacesThePassword()
{
    const QString safe = MakeSafe(QStringLiteral("rekey"), kRefreshFixture);
    const QByteArray text = Run({QStringLiteral("export"), safe}).out;
    QCOMPARE(Run({QStringLiteral("passwd"), safe}, "wrong\nnewer\n").code, 3);
    QCOMPARE(Run({QStringLiteral("passwd"), safe}, "secret\nnewer\n").code, 0);
    const CliRun old = Run({QStringLiteral("export"), safe});
    QCOMPARE(old.code, 3);
    QCOMPARE(old.error, QStringLiteral("coffrel-cli: wrong password or damaged file\n"));
    const CliRun renewed = Run({QStringLiteral("export"), safe}, "newer\n");
    QCOMPARE(renewed.code, 0);
    QCOMPARE(renewed.out, text);
}

void TestCli::generateFollowsOptionsAndSettings()
{
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{12}\n$"));
    for (int attempt = 0; attempt < 10; ++attempt) {
        const CliRun run = Run({QStringLiteral("generate"), QStringLiteral("--length"),
                                QStringLiteral("12"), QStringLiteral("--no-digits")});
        QCOMPARE(run.code, 0);
        QVERIFY2(letters.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
    }
    const CliRun processed
        = Run({QStringLiteral("generate"), QStringLiteral("--process"), QStringLiteral("Abc-123")});
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z]{3}-123\n$"))
                 .match(QString::fromUtf8(processed.out))
                 .hasMatch(),
             processed.out.constData());
    QCOMPARE(
        Run({QStringLiteral("generate"), QStringLiteral("--length"), QStringLiteral("31")}).code,
        1);
    QCOMPARE(Run({QStringLiteral("generate"), QStringLiteral("--no-upper"),
                  QStringLiteral("--no-lower"), QStringLiteral("--no-digits")})
                 .code,
             1);

    const QString settings = m_home.filePath(QStringLiteral("config/Cfl.conf"));
    WriteAll(settings,
             "[General]\nPasswordLength=5\nUseUpperCase=0\nUseLowerCase=0\nUseDigits=1\n");
    const CliRun stored = Run({QStringLiteral("generate")});
    QFile::remove(settings);
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{5}\n$"))
                 .match(QString::fromUtf8(stored.out))
                 .hasMatch(),
             stored.out.constData());
}

void TestCli::codePageRoundTripsCyrillic()
{
    const QByteArray xml
        = QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Пароли\" "
                         "Descr=\"секрет\"/></Cards></Wallet>")
              .toUtf8();
    const QString xmlPath = Path(QStringLiteral("cyrillic.xml"));
    const QString safe = Path(QStringLiteral("cyrillic.cfl"));
    WriteAll(xmlPath, xml);
    const QString codePage = QStringLiteral("--codepage=1251");
    QCOMPARE(Run({codePage, QStringLiteral("import"), xmlPath, safe}).code, 0);
    const std::optional<QByteArray> payload
        = SafeCodec::Decrypt(ReadAll(safe), QStringLiteral("secret"));
    QVERIFY(payload);
    const std::optional<QByteArray> bytes = SafeCodec::UnpackBytes(*payload);
    QVERIFY(bytes);
    QVERIFY2(bytes->contains("Name=\"\xcf\xe0\xf0\xee\xeb\xe8\""), bytes->constData());
    const CliRun run = Run({QStringLiteral("export"), safe, codePage});
    QCOMPARE(run.code, 0);
    QCOMPARE(XmlOf(run.out), XmlOf(xml));

    const QString settings = m_home.filePath(QStringLiteral("config/Cfl.conf"));
    WriteAll(settings, "[General]\nCodePage=1251\n");
    const CliRun byDefault = Run({QStringLiteral("ls"), safe});
    QFile::remove(settings);
    QCOMPARE(QString::fromUtf8(byDefault.out), QStringLiteral("Пароли/\n"));
}

void TestCli::helpListsCommandsAndExitCodes()
{
    const CliRun help = Run({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    const QString text = QString::fromUtf8(help.out);
    for (const char *command :
         {"export SAFE", "import XMLFILE SAFE", "ls SAFE", "show SAFE PATH", "generate",
          "refresh SAFE [PATH]", "passwd SAFE", "add-card SAFE CATEGORY-PATH NAME",
          "add-category SAFE PARENT-PATH NAME", "Exit codes", "--codepage"})
        QVERIFY2(text.contains(QLatin1String(command)), command);
    const CliRun showHelp = Run({QStringLiteral("show"), QStringLiteral("--help")});
    QCOMPARE(showHelp.code, 0);
    QVERIFY(showHelp.out.contains("--show-values"));
    QVERIFY(showHelp.out.contains("Usage: coffrel-cli show SAFE PATH"));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
