// coffrel-cli on strong safes: info, the tree commands, new safes in either format, and
// conversion by import and passwd.
#include "storage/SafeFile.h"
#include "storage/StrongFile.h"

#include "CliTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Has to equal the password CliRunner types when a call gives no input: the tree commands below
// open a safe made with kSecret that way.
const QString kSecret = QStringLiteral("secret");
// Cyrillic, accented and euro characters and an escaped ampersand, so that a round trip through a
// safe tests both the encoding and the XML escaping.
const QByteArray kXml = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Почта\" Descr=\"mail\">"
                        "<Card Name=\"Work €\"><Value Name=\"Login\">rené</Value>"
                        "<Value Name=\"Password\">p&amp;1</Value></Card></Category></Cards>"
                        "</Wallet>";

// Parses the text and writes it again, so that two texts compare equal when they hold the same
// document, however each was laid out. Text that doesn't parse gives a marker that is no XML and
// so can't match an exported document.
QByteArray XmlUtf8Of(const QByteArray &utf8)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
        return "(not well-formed)";
    return document.XmlUtf8();
}

// The header of a strong safe file, or a null one for another file.
StrongHeader HeaderOf(const QString &path)
{
    // Takes no password: the salt and the cost are readable from the file alone, which lets the
    // tests compare them before and after a command.
    const StrongFileHeader read = ReadStrongSafeHeader(path);
    return read.Ok() ? read.header : StrongHeader();
}

} // namespace

// initTestCase makes strong.cfl and legacy.cfl, which the tests share and must leave as they are.
// A test that changes a safe works on a file of its own, such as tree.cfl or converted.cfl. Where
// a call to Run gives input, its lines are the passwords in the order the tool asks for them, and
// {} stands for no input at all.
class TestCliStrong : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void infoTellsTheFormat_data();
    void infoTellsTheFormat();
    void infoRefusesWhatItCannotRead_data();
    void infoRefusesWhatItCannotRead();
    void treeCommandsKeepTheFormatAndKey();
    void importAndPasswdConvertBothWays();
    void newMakesAnEmptySafe_data();
    void newMakesAnEmptySafe();
    void newLeavesAnExistingFileAlone();
    void unknownFormatIsRefused_data();
    void unknownFormatIsRefused();

private:
    // A strong safe of kXml under "secret", with the least derivation cost.
    QString MakeSmallStrongSafe(const QString &name);

    CliRunner m_cli;
};

// Writes the safe through the storage classes, because what the tests need here is a cost far
// below the one that import uses. Failures end the program with qFatal, since QVERIFY returns
// without a value and can't be used in a function that returns a string.
QString TestCliStrong::MakeSmallStrongSafe(const QString &name)
{
    const QString path = m_cli.Path(name);
    SafeDocument document;
    if (SafeDocument::ParseUtf8(kXml, &document) != DomCode::Ok)
        qFatal("test text does not parse");
    // 8 KiB and one pass keep the many openings quick. The same numbers are expected by the
    // "strong" row of infoTellsTheFormat and by treeCommandsKeepTheFormatAndKey, so they have to
    // change together.
    const SafeKey key = SafeKey::ForNewPassword(kSecret, StrongParameters::Fresh(8, 1)).value();
    if (!SaveSafeFile(document, path, key).Ok())
        qFatal("cannot write the test safe");
    return path;
}

void TestCliStrong::initTestCase()
{
    QVERIFY(m_cli.IsValid());
    m_cli.Write(m_cli.Path(QStringLiteral("text.xml")), kXml);
    // Imported without --format, so this relies on legacy being the default. The "legacy" row of
    // the info test would fail if that default changed.
    QCOMPARE(m_cli
                 .Run({QStringLiteral("import"), m_cli.Path(QStringLiteral("text.xml")),
                       m_cli.Path(QStringLiteral("legacy.cfl"))})
                 .code,
             0);
    MakeSmallStrongSafe(QStringLiteral("strong.cfl"));
}

// The JSON objects are compared whole, so a key too many fails as well as one missing. The legacy
// row therefore also states that such a safe reports no version, memory, passes or lanes.
void TestCliStrong::infoTellsTheFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QJsonObject>("json");
    QTest::newRow("strong") << QStringLiteral("strong.cfl")
                            << QByteArray("format: strong\nversion: 1\n"
                                          "key derivation: Argon2id, 8 KiB, 1 passes, 1 lane, "
                                          "16-byte salt\ncipher: XChaCha20-Poly1305\n")
                            << QJsonObject{{"format", "strong"},
                                           {"version", 1},
                                           {"keyDerivation", "Argon2id"},
                                           {"memoryKiB", 8},
                                           {"passes", 1},
                                           {"lanes", 1},
                                           {"cipher", "XChaCha20-Poly1305"}};
    QTest::newRow("legacy") << QStringLiteral("legacy.cfl")
                            << QByteArray("format: legacy (readable by older programs, but weak)\n"
                                          "key derivation: SHA-1 of the password, unsalted\n"
                                          "cipher: DES-CBC\n")
                            << QJsonObject{{"format", "legacy"},
                                           {"keyDerivation", "SHA-1"},
                                           {"cipher", "DES-CBC"}};
}

void TestCliStrong::infoTellsTheFormat()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, lines);
    QFETCH(QJsonObject, json);
    // No password is read: standard input stays empty.
    const CliRun text = m_cli.Run({QStringLiteral("info"), m_cli.Path(file)}, {});
    QCOMPARE(text.code, 0);
    QCOMPARE(text.out, lines);
    const CliRun asJson
        = m_cli.Run({QStringLiteral("info"), QStringLiteral("--json"), m_cli.Path(file)}, {});
    QCOMPARE(asJson.code, 0);
    // Compared as objects, so neither the order of the keys nor the layout matters here.
    QCOMPARE(QJsonDocument::fromJson(asJson.out).object(), json);
}

// Besides filling the table, this makes the broken files that its rows name. Qt Test calls it
// after initTestCase, so strong.cfl is there to copy from.
void TestCliStrong::infoRefusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QByteArray file = ReadAll(m_cli.Path(QStringLiteral("strong.cfl")));
    // Changes the version byte in the copy in memory only; strong.cfl itself stays readable for
    // the other tests.
    file[StrongCodec::kVersionOffset] = 2;
    m_cli.Write(m_cli.Path(QStringLiteral("version-2.cfl")), file);
    m_cli.Write(m_cli.Path(QStringLiteral("header-only.cfl")), file.left(StrongCodec::kHeaderSize));
    // No password was asked: the header alone says the file is damaged.
    QTest::newRow("unknown version")
        << QStringLiteral("version-2.cfl") << 4
        << QStringLiteral("is damaged: its strong safe header cannot be read");
    QTest::newRow("cut after the header")
        << QStringLiteral("header-only.cfl") << 4
        << QStringLiteral("is damaged: its strong safe header cannot be read");
    // A file that can't be opened gives exit code 2, while one that opens but has an unreadable
    // header gives 4.
    QTest::newRow("missing") << QStringLiteral("missing.cfl") << 2 << QStringLiteral("cannot open");
}

void TestCliStrong::infoRefusesWhatItCannotRead()
{
    QFETCH(QString, file);
    QFETCH(int, code);
    QFETCH(QString, message);
    const CliRun run = m_cli.Run({QStringLiteral("info"), m_cli.Path(file)}, {});
    QCOMPARE(run.code, code);
    QVERIFY2(run.error.contains(message), qPrintable(run.error));
    QVERIFY(run.out.isEmpty());
}

// Works on its own safe because add-category writes the file anew. The reading commands run first,
// so their expected output is that of the unchanged kXml.
void TestCliStrong::treeCommandsKeepTheFormatAndKey()
{
    const QString path = MakeSmallStrongSafe(QStringLiteral("tree.cfl"));
    // Taken before the change, to be compared with the salt after it.
    const QByteArray salt = HeaderOf(path).parameters.salt;
    CliRun run = m_cli.Run({QStringLiteral("ls"), path});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("Почта/\n  Work €\n"));
    run = m_cli.Run({QStringLiteral("show"), path, QStringLiteral("Почта/Work €"),
                     QStringLiteral("--show-values")});
    // The stored p&amp;1 comes out as p&1: show prints the text of the value, not its XML.
    QCOMPARE(run.out, QByteArray("Login: rené\nPassword: p&1\n"));
    QCOMPARE(m_cli.Run({QStringLiteral("export"), path}).out, XmlUtf8Of(kXml));
    // Exit code 3 is the answer to a wrong password, here and in the tests below.
    QCOMPARE(m_cli.Run({QStringLiteral("ls"), path}, "wrong\n").code, 3);

    run = m_cli.Run(
        {QStringLiteral("add-category"), path, QStringLiteral("/"), QStringLiteral("New")});
    QCOMPARE(run.code, 0);
    // The save went under the key derived while opening: same salt and cost, new nonce.
    const StrongHeader after = HeaderOf(path);
    // A key derived anew would bring another salt, and the default cost would replace the 8 KiB
    // and single pass this safe was made with. Either would fail here.
    QCOMPARE(after.parameters.salt, salt);
    QCOMPARE(after.parameters.memoryKiB, 8u);
    QCOMPARE(after.parameters.passes, 1u);
    QCOMPARE(m_cli.Run({QStringLiteral("ls"), path}).out, QByteArray("Почта/\n  Work €\nNew/\n"));
}

// Takes one file from strong to legacy and back, with a passwd without --format after each
// conversion. The passwords form a chain: secret, plain, plain2, strong, strong2. The first input
// line of each passwd must be the second line of the one before, so a step can't be moved or
// removed alone.
void TestCliStrong::importAndPasswdConvertBothWays()
{
    const QString path = m_cli.Path(QStringLiteral("converted.cfl"));
    const QString xml = m_cli.Path(QStringLiteral("text.xml"));
    CliRun run = m_cli.Run({QStringLiteral("import"), QStringLiteral("--format"),
                            QStringLiteral("strong"), xml, path});
    QCOMPARE(run.code, 0);
    QVERIFY(IsStrongSafeFile(path));
    // The memory is fixed by default, but the number of passes only has a lower bound, so the
    // check allows more.
    QCOMPARE(HeaderOf(path).parameters.memoryKiB, StrongParameters::kDefaultMemoryKiB);
    QVERIFY(HeaderOf(path).parameters.passes >= StrongParameters::kLeastDefaultPasses);
    QCOMPARE(m_cli.Run({QStringLiteral("export"), path}).out, XmlUtf8Of(kXml));

    run = m_cli.Run(
        {QStringLiteral("passwd"), QStringLiteral("--format"), QStringLiteral("legacy"), path},
        "secret\nplain\n");
    QCOMPARE(run.code, 0);
    QVERIFY(!IsStrongSafeFile(path));
    // The content must survive the change of format. Both sides go through XmlUtf8Of, so a
    // difference in layout alone doesn't fail.
    QCOMPARE(XmlUtf8Of(m_cli.Run({QStringLiteral("export"), path}, "plain\n").out),
             XmlUtf8Of(kXml));

    // Without --format the safe keeps the format it has.
    QCOMPARE(m_cli.Run({QStringLiteral("passwd"), path}, "plain\nplain2\n").code, 0);
    QVERIFY(!IsStrongSafeFile(path));

    run = m_cli.Run(
        {QStringLiteral("passwd"), QStringLiteral("--format"), QStringLiteral("strong"), path},
        "plain2\nstrong\n");
    QCOMPARE(run.code, 0);
    QVERIFY(IsStrongSafeFile(path));
    QCOMPARE(m_cli.Run({QStringLiteral("export"), path}, "strong\n").out, XmlUtf8Of(kXml));
    QCOMPARE(m_cli.Run({QStringLiteral("passwd"), path}, "strong\nstrong2\n").code, 0);
    QVERIFY(IsStrongSafeFile(path));
    // After the change the former password no longer opens the safe, and the next check shows that
    // the new one does.
    QCOMPARE(m_cli.Run({QStringLiteral("ls"), path}, "strong\n").code, 3);
    QCOMPARE(m_cli.Run({QStringLiteral("ls"), path}, "strong2\n").out,
             QByteArray("Почта/\n  Work €\n"));
}

// The second column is the format the file must have, which for no option at all is legacy.
void TestCliStrong::newMakesAnEmptySafe_data()
{
    QTest::addColumn<QStringList>("formatOptions");
    QTest::addColumn<bool>("strong");
    QTest::newRow("the fixed format by default") << QStringList() << false;
    QTest::newRow("legacy") << QStringList{QStringLiteral("--format"), QStringLiteral("legacy")}
                            << false;
    QTest::newRow("strong") << QStringList{QStringLiteral("--format"), QStringLiteral("strong")}
                            << true;
}

void TestCliStrong::newMakesAnEmptySafe()
{
    QFETCH(QStringList, formatOptions);
    QFETCH(bool, strong);
    // The row's name becomes part of the file name, so each row starts without a file in the way;
    // new would refuse an existing one without --force.
    const QString path = m_cli.Path(QStringLiteral("new-%1.cfl").arg(QTest::currentDataTag()));
    const CliRun run
        = m_cli.Run(QStringList{QStringLiteral("new"), path} + formatOptions, "fresh\n");
    QCOMPARE(run.code, 0);
    // The new password goes through the same step as every other, weak-password warning
    // included.
    QCOMPARE(run.error, QStringLiteral("coffrel-cli: warning: the new password is very weak: it "
                                       "could be guessed in less than a second\n"));
    QCOMPARE(IsStrongSafeFile(path), strong);
    // An exact match, so a right given to the group or to others fails. Qt reports the owner's
    // rights a second time as those of the current user, hence the four flags.
    QCOMPARE(QFile::permissions(path),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Compared byte for byte: an empty safe is a wallet with an empty Cards element, not an empty
    // document.
    QCOMPARE(m_cli.Run({QStringLiteral("export"), path}, "fresh\n").out,
             QByteArray("<Wallet Version=\"1.0\"><Cards/></Wallet>"));
    // "secret" is what the other tests use, so its refusal shows that the safe really took the
    // password from this input.
    QCOMPARE(m_cli.Run({QStringLiteral("ls"), path}, "secret\n").code, 3);
    // The new safe takes cards at once.
    QCOMPARE(
        m_cli
            .Run({QStringLiteral("add-category"), path, QStringLiteral("/"), QStringLiteral("Web")},
                 "fresh\n")
            .code,
        0);
    QCOMPARE(m_cli.Run({QStringLiteral("ls"), path}, "fresh\n").out, QByteArray("Web/\n"));
}

// A file in the new safe's place stays as it was, unless --force replaces a safe.
void TestCliStrong::newLeavesAnExistingFileAlone()
{
    const QString path = m_cli.Path(QStringLiteral("taken.cfl"));
    CliRunner::Write(path, "not a safe yet");
    CliRun run = m_cli.Run({QStringLiteral("new"), path}, "fresh\n");
    QCOMPARE(run.code, 1);
    QCOMPARE(
        run.error,
        QStringLiteral("coffrel-cli: %1 already exists; add --force to replace it\n").arg(path));
    QCOMPARE(ReadAll(path), QByteArray("not a safe yet"));
    // --force covers regular files only; a folder in the safe's place is refused with the same
    // exit code as an existing file without --force.
    run = m_cli.Run({QStringLiteral("new"), QStringLiteral("--force"), m_cli.Folder()}, "fresh\n");
    QCOMPARE(run.code, 1);
    QVERIFY2(run.error.contains(QStringLiteral("not a regular file")), qPrintable(run.error));
    // The file replaced here isn't a safe, and --force takes it all the same. The ls below then
    // opens the new safe, which lists nothing.
    QCOMPARE(m_cli.Run({QStringLiteral("new"), QStringLiteral("--force"), path}, "fresh\n").code,
             0);
    QCOMPARE(m_cli.Run({QStringLiteral("ls"), path}, "fresh\n").out, QByteArray());
}

// Format names are matched exactly: "Strong" with a capital is refused, and so are the names of
// ciphers. Two rows name never.cfl as the target, which must not appear; the passwd row names the
// shared legacy.cfl, which must not change.
void TestCliStrong::unknownFormatIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("import") << QStringList{QStringLiteral("import"), QStringLiteral("--format"),
                                           QStringLiteral("Strong"), m_cli.Path("text.xml"),
                                           m_cli.Path("never.cfl")};
    QTest::newRow("new") << QStringList{QStringLiteral("new"), QStringLiteral("--format"),
                                        QStringLiteral("aes"), m_cli.Path("never.cfl")};
    QTest::newRow("passwd") << QStringList{QStringLiteral("passwd"), QStringLiteral("--format"),
                                           QStringLiteral("des"), m_cli.Path("legacy.cfl")};
}

void TestCliStrong::unknownFormatIsRefused()
{
    QFETCH(QStringList, arguments);
    // Read before the run, so the comparison at the end covers every byte of the safe.
    const QByteArray before = ReadAll(m_cli.Path(QStringLiteral("legacy.cfl")));
    // No password is given, yet the error is about the format, so the refusal doesn't depend on
    // one.
    const CliRun run = m_cli.Run(arguments, {});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.error.contains(QStringLiteral("use strong or legacy")), qPrintable(run.error));
    QVERIFY(!QFile::exists(m_cli.Path(QStringLiteral("never.cfl"))));
    QCOMPARE(ReadAll(m_cli.Path(QStringLiteral("legacy.cfl"))), before);
}

QTEST_GUILESS_MAIN(TestCliStrong)
#include "tst_CliStrong.moc"
