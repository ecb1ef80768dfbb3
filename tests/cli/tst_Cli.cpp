/*
 * Drives the command-line tool as a separate process and judges it by what a user sees: exit code,
 * standard output, standard error and the files it leaves. initTestCase makes one good safe and a
 * set of damaged files, which the later tests read; tests that change a safe first make one of
 * their own through import. Contents are mostly checked by exporting the safe again, and where the
 * stored bytes matter the file is opened with SafeCodec. The tests share one home and one file
 * folder, so file names and leftover settings matter from one test to the next.
 */
#include "document/DocumentLimits.h"
#include "document/SafeDocument.h"
#include "storage/SafeCodec.h"

#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

// The build passes this folder in as a string literal. It holds small-safe.xml and vectors.json,
// together with the files vectors.json names.
const QString kVectors = QStringLiteral(COFFREL_VECTORS_DIR);
// Ends with a newline, so it is one whole line of standard input; kPassword + kPassword gives a
// command two lines to read.
const QByteArray kPassword = CliRunner::kPassword;

// The bytes of a file the test cannot do without; a missing one stops the test with its name.
QByteArray ReadTestData(const QString &path)
{
    // ReadAll gives empty bytes for a file it cannot open, and two such results would compare
    // equal. Here the process ends instead, which also works in a function that returns a value,
    // where QVERIFY cannot be used.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data: %s (%s)", qPrintable(path), qPrintable(file.errorString()));
    return file.readAll();
}

// Four cards hold a Password, so a refresh finds 4. A (Yes) and B (YES, one category deeper) are
// renewed, which shows that case does not matter; C (Y) and D (no such value) are left alone, so 2
// change and 2 are protected. Memo has no password and is counted nowhere. Tests rely on these
// numbers, so a new card here changes their expected output.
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

// Runs the tool through the shell, which puts the byte 0xFF where an argument says "\\xFF":
// a byte that no UTF-8 text holds, which QProcess could not pass as it stands.
CliRun RunWithStrayByte(const CliRunner &cli, const QStringList &arguments, const QByteArray &input)
{
    // Each pass takes the first argument off, changes it and appends it, so after one round the
    // arguments stand in their old order: X Y becomes Y X', then X' Y'. Only the first marker of
    // an argument is replaced, since the prefix is cut at the first match and the rest taken after
    // it. exec puts the tool in the shell's place, so the exit code is the tool's own.
    const QString script = QStringLiteral(
        "b=$(printf '\\377'); m='\\xFF'\n"
        "for a do shift; case $a in *\"$m\"*) a=\"${a%%\"$m\"*}$b${a#*\"$m\"}\";; esac; "
        "set -- \"$@\" \"$a\"; done\n"
        "exec \"$@\"\n");
    // After -c and the script, sh becomes $0 and the tool's path $1. The path goes through the
    // loop as well, holds its first place and is what exec runs.
    return cli.Run(QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"),
                               QStringLiteral(COFFREL_CLI_PATH)}
                       + arguments,
                   input, QStringLiteral("/bin/sh"));
}

// The names and sizes of a folder's files.
QStringList FolderListing(const QString &path)
{
    // Hidden files count, so a dot file left behind shows up. The entries come sorted by name, so
    // two listings can be compared directly. A rewrite that keeps a file's size does not show
    // here; where that matters the bytes are compared too.
    QStringList listing;
    const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files)
        listing.append(file.fileName() + QLatin1Char(' ') + QString::number(file.size()));
    return listing;
}

} // namespace

// Runs the real coffrel-cli with passwords piped on standard input, under a home folder of
// its own so the user's settings are never read or written.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // A slot whose name ends in _data fills the table for the slot it is named after. The slots
    // run in the order declared here, after initTestCase.
    void initTestCase();
    void exportGivesTheStoredText_data();
    void exportGivesTheStoredText();
    void importThenExportKeepsTheDocument();
    void exportToAFileIsForItsOwnerOnly_data();
    void exportToAFileIsForItsOwnerOnly();
    void importRefusesAnExistingSafe();
    void importReadsTheDeclaredEncoding();
    void badInputGivesItsCodeAndMessage_data();
    void badInputGivesItsCodeAndMessage();
    void argumentsThatAreNotUtf8AreRefused_data();
    void argumentsThatAreNotUtf8AreRefused();
    void importSaysWhereACharacterCannotBeStored_data();
    void importSaysWhereACharacterCannotBeStored();
    void addedCardsShowTheirGeneratedPassword();
    void listFollowsTheTreeRules();
    void walksPassOverTextAndNamelessItems_data();
    void walksPassOverTextAndNamelessItems();
    void listSurvivesDeepNesting();
    void namesWithSlashesAreEscaped();
    void refreshAllCountsAndKeepsHistory();
    void refreshWithoutChangeLeavesTheFile();
    void refreshOneCard();
    void passwdReplacesThePassword();
    void generateFollowsOptionsAndSettings();
    void generateModernChoices_data();
    void generateModernChoices();
    void codePageRoundTripsCyrillic();
    void helpListsCommandsAndExitCodes();

private:
    // Serves the whole class, so a file one test leaves is there for the next. m_small is a path
    // that initTestCase sets; the _data slots may use it because they run later.
    CliRunner m_cli;
    QString m_small; // the small vector's text under "secret"
};

// Makes the inputs for the failure table, each broken at a different stage of reading: decrypting,
// unpacking, parsing, decoding or storing. Each must fail at its own stage only, or its row would
// pass for the wrong reason.
void TestCli::initTestCase()
{
    QVERIFY(m_cli.IsValid());
    m_small = m_cli.MakeSafe(QStringLiteral("small"),
                             ReadTestData(kVectors + QStringLiteral("/small-safe.xml")));
    QVERIFY(QFile::exists(m_small));
    CliRunner::Write(m_cli.Path(QStringLiteral("empty.cfl")), QByteArray());
    // One byte short at the end, so the file is almost right and the length or the ending has to
    // give it away.
    CliRunner::Write(m_cli.Path(QStringLiteral("cut.cfl")), ReadAll(m_small).chopped(1));
    // Encrypted under the right password but not packed, so decrypting succeeds and unpacking
    // fails: the row expects code 4, not the 3 of a wrong password.
    CliRunner::Write(m_cli.Path(QStringLiteral("garbage.cfl")),
                     SafeCodec::Encrypt("this is no zlib stream", QStringLiteral("secret")));
    // One stage further: this decrypts and unpacks, and only the XML parser can refuse it, because
    // Wallet and Cards are never closed.
    CliRunner::Write(
        m_cli.Path(QStringLiteral("broken.cfl")),
        SafeCodec::Encrypt(SafeCodec::PackBytes("<Wallet><Cards>"), QStringLiteral("secret")));
    CliRunner::Write(m_cli.Path(QStringLiteral("broken.xml")), "<Wallet><Cards></Wallet>");
    // An ordinary file used as if it were a folder: plain-file/new.cfl cannot be created below it.
    CliRunner::Write(m_cli.Path(QStringLiteral("plain-file")), "not a folder");
    CliRunner::Write(m_cli.Path(QStringLiteral("unknown-encoding.xml")),
                     "<?xml version=\"1.0\" encoding=\"x-nonsense\"?><Wallet><Cards/></Wallet>");
    // Without a declaration XML text counts as UTF-8. There the byte E9 opens a sequence of three
    // bytes, and the quote after it cannot continue one, so decoding fails.
    CliRunner::Write(m_cli.Path(QStringLiteral("bad-utf8.xml")),
                     "<Wallet Name=\"\xe9\"><Cards/></Wallet>");
    // Well-formed XML, but the letter stands in an element's name. Text and attribute values can
    // fall back on a character reference such as &#1046;, while a name cannot, so a code page
    // without the letter has no way to hold it.
    CliRunner::Write(m_cli.Path(QStringLiteral("foreign-name.xml")),
                     QStringLiteral("<Wallet><Cards><Ж/></Cards></Wallet>").toUtf8());
}

void TestCli::exportGivesTheStoredText_data()
{
    // The password gets its newline here because the JSON holds the bare word. The text column is
    // the path of the file with the expected output, not the output itself.
    QTest::addColumn<QString>("safe");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("text");
    const QJsonArray vectors
        = QJsonDocument::fromJson(ReadTestData(kVectors + QStringLiteral("/vectors.json"))).array();
    // Text that is not valid JSON gives an empty array. Without this check the test would then
    // have no rows and would prove nothing.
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
    const CliRun run = m_cli.Run({QStringLiteral("export"), safe}, password);
    // Compared ahead of the code, so a failing run shows the tool's own message. It also demands
    // silence: a good export writes nothing to standard error.
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, ReadAll(text));
}

// The plaintext of every card goes to a file only its owner can read, also when the file
// it replaces could be read by others, and holds what standard output would have got.
void TestCli::exportToAFileIsForItsOwnerOnly_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("replacesReadable");
    QTest::newRow("XML, new file") << QStringList() << false;
    QTest::newRow("XML over a file others can read") << QStringList() << true;
    QTest::newRow("CSV over a file others can read") << QStringList{"--csv"} << true;
}

void TestCli::exportToAFileIsForItsOwnerOnly()
{
    QFETCH(QStringList, options);
    QFETCH(bool, replacesReadable);
    const QString safe = m_cli.MakeSafe(QStringLiteral("plain"),
                                        ReadTestData(kVectors + QStringLiteral("/small-safe.xml")));
    const QString output = m_cli.Path(QStringLiteral("plain.out"));
    // The rows share this name, so the file an earlier row left has to go; otherwise the row for a
    // new file would replace one.
    QFile::remove(output);
    if (replacesReadable) {
        CliRunner::Write(output, "old");
        // Set outright, because the umask may already have given the new file a narrower mode.
        // Reading by group and others is what the export has to take away.
        QVERIFY(QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner
                                                  | QFile::ReadGroup | QFile::ReadOther));
    }
    const QStringList arguments = QStringList{QStringLiteral("export"), safe} + options;
    // A first run to standard output gives the expected bytes, so the same comparison serves XML
    // and CSV without a stored copy of either.
    const CliRun printed = m_cli.Run(arguments);
    QCOMPARE(printed.code, 0);
    const CliRun written = m_cli.Run(arguments + QStringList{QStringLiteral("--output"), output});
    QCOMPARE(written.error, QString());
    QCOMPARE(written.code, 0);
    QVERIFY(written.out.isEmpty());
    QCOMPARE(ReadAll(output), printed.out);
    // On Unix QFile also reports what the current user may do, as separate User flags. With read
    // and write of those masked out, exactly the owner's read and write must remain, which is mode
    // 0600; any group, other or execute bit fails the test.
    QCOMPARE(QFile::permissions(output) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestCli::importThenExportKeepsTheDocument()
{
    const QByteArray xml = ReadTestData(kVectors + QStringLiteral("/small-safe.xml"));
    // Writes small.cfl anew, the very file m_small names. The text and password are the ones
    // initTestCase used, so the tests that read m_small afterwards still find the same document.
    const QString safe = m_cli.MakeSafe(QStringLiteral("small"), xml);
    const CliRun exported = m_cli.Run({QStringLiteral("export"), safe});
    QCOMPARE(exported.code, 0);
    // Both sides go through the same parser and writer, so a difference in the declaration or
    // encoding does not count, only one in the document.
    QCOMPARE(CliRunner::XmlOf(exported.out), CliRunner::XmlOf(xml));
    const CliRun listed = m_cli.Run({QStringLiteral("ls"), safe});
    QCOMPARE(listed.code, 0);
    QCOMPARE(QString::fromUtf8(listed.out), QStringLiteral("Web/\n  Café\n"));
}

void TestCli::importRefusesAnExistingSafe()
{
    const QString xmlPath = m_cli.Path(QStringLiteral("refuse.xml"));
    CliRunner::Write(xmlPath, "<Wallet Version=\"1.0\"><Cards/></Wallet>");
    const QString safe = m_cli.Path(QStringLiteral("existing.cfl"));
    // Not a safe at all, so the refusal has to come from the file's presence and not from its
    // contents. The bytes are compared afterwards to show that nothing was written over them.
    CliRunner::Write(safe, "precious bytes");
    CliRun run = m_cli.Run({QStringLiteral("import"), xmlPath, safe});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.error.startsWith(QStringLiteral("coffrel-cli: ")), qPrintable(run.error));
    QVERIFY2(run.error.contains(QStringLiteral("already exists")), qPrintable(run.error));
    QCOMPARE(ReadAll(safe), QByteArray("precious bytes"));

    run = m_cli.Run({QStringLiteral("import"), xmlPath, safe, QStringLiteral("--force")});
    QCOMPARE(run.code, 0);
    // Export opens the file under the test password, which proves that --force replaced the old
    // bytes completely.
    QCOMPARE(CliRunner::XmlOf(m_cli.Run({QStringLiteral("export"), safe}).out),
             CliRunner::XmlOf(ReadAll(xmlPath)));
}

void TestCli::importReadsTheDeclaredEncoding()
{
    const QString expected = QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category "
                                            "Name=\"Caf\u00e9 \u00e0 5\u20ac\" Descr=\"\"/>"
                                            "</Cards></Wallet>");
    // In windows-1252 E9 is é, E0 is à and 80 is the euro sign. The last one tells the encodings
    // apart: in ISO 8859-1 the byte 80 is a control character, so a reader that took one for the
    // other would fail here.
    QByteArray latin = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                       "<Wallet Version=\"1.0\"><Cards><Category Name=\"Caf\xe9 \xe0 5\x80\" "
                       "Descr=\"\"/></Cards></Wallet>";
    // FF FE is the byte order mark of little-endian UTF-16 and the only sign of the encoding, as
    // this text has no declaration. The length is given with the bytes. Each character then adds
    // its low byte first: the euro sign, 20AC, becomes AC 20.
    QByteArray utf16("\xff\xfe", 2);
    for (QChar character : expected)
        utf16.append(static_cast<char>(character.unicode() & 0xff))
            .append(static_cast<char>(character.unicode() >> 8));
    for (const QByteArray &bytes : {latin, utf16}) {
        const QString safe = m_cli.MakeSafe(QStringLiteral("declared"), bytes);
        const CliRun run = m_cli.Run({QStringLiteral("export"), safe});
        QCOMPARE(run.code, 0);
        QCOMPARE(CliRunner::XmlOf(run.out), CliRunner::XmlOf(expected.toUtf8()));
    }
}

void TestCli::badInputGivesItsCodeAndMessage_data()
{
    // The codes fall into groups: 1 for a wrong command line, path or choice, 2 for an input file
    // that cannot be opened, 3 for one that does not decrypt, 4 for contents that are no valid
    // safe or XML, 5 for a safe that cannot be written. The message column is the start of the
    // expected text, without the tool's name.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString exportWord = QStringLiteral("export");
    const QString good = kVectors + QStringLiteral("/small-safe.xml");
    const QString missing = m_cli.Path(QStringLiteral("nothing.cfl"));
    QTest::newRow("missing file") << QStringList{exportWord, missing} << kPassword << 2
                                  << QStringLiteral("cannot open ") + missing;
    QTest::newRow("folder") << QStringList{exportWord, m_cli.Folder()} << kPassword << 2
                            << QStringLiteral("cannot open ") + m_cli.Folder();
    QTest::newRow("wrong password") << QStringList{exportWord, m_small} << QByteArray("wrong\n")
                                    << 3 << QStringLiteral("wrong password or damaged file");
    // An empty file and one cut short expect the same answer as a wrong password, as the message
    // itself leaves open which of the two it was.
    QTest::newRow("0-byte file") << QStringList{exportWord, m_cli.Path(QStringLiteral("empty.cfl"))}
                                 << kPassword << 3
                                 << QStringLiteral("wrong password or damaged file");
    QTest::newRow("cut file") << QStringList{exportWord, m_cli.Path(QStringLiteral("cut.cfl"))}
                              << kPassword << 3 << QStringLiteral("wrong password or damaged file");
    QTest::newRow("garbage payload")
        << QStringList{exportWord, m_cli.Path(QStringLiteral("garbage.cfl"))} << kPassword << 4
        << QStringLiteral("not a safe file");
    QTest::newRow("not well-formed safe")
        << QStringList{QStringLiteral("ls"), m_cli.Path(QStringLiteral("broken.cfl"))} << kPassword
        << 4 << QStringLiteral("the safe's text is not a well-formed XML document");
    QTest::newRow("not well-formed import")
        << QStringList{QStringLiteral("import"), m_cli.Path(QStringLiteral("broken.xml")),
                       m_cli.Path(QStringLiteral("new.cfl"))}
        << kPassword << 4
        << m_cli.Path(QStringLiteral("broken.xml"))
               + QStringLiteral(" is not a well-formed XML document");
    const QString unknownEncoding = m_cli.Path(QStringLiteral("unknown-encoding.xml"));
    QTest::newRow("unknown encoding")
        << QStringList{QStringLiteral("import"), unknownEncoding,
                       m_cli.Path(QStringLiteral("new.cfl"))}
        << kPassword << 4
        << unknownEncoding + QStringLiteral(" declares the unknown encoding x-nonsense");
    const QString badUtf8 = m_cli.Path(QStringLiteral("bad-utf8.xml"));
    QTest::newRow("invalid UTF-8")
        << QStringList{QStringLiteral("import"), badUtf8, m_cli.Path(QStringLiteral("new.cfl"))}
        << kPassword << 4 << badUtf8 + QStringLiteral(" is not valid text in the encoding UTF-8");
    const QString foreignName = m_cli.Path(QStringLiteral("foreign-name.xml"));
    // The XML can be read, so this is not code 4: the trouble comes only when the text is put into
    // the code page, and it is reported as a failed write of the target.
    QTest::newRow("name outside the code page")
        << QStringList{QStringLiteral("import"), foreignName, m_cli.Path(QStringLiteral("new.cfl"))}
        << kPassword << 5
        << QStringLiteral("cannot write %1: a name holds a character that code page 1252")
               .arg(m_cli.Path(QStringLiteral("new.cfl")));
    QTest::newRow("missing import")
        << QStringList{QStringLiteral("import"), m_cli.Path(QStringLiteral("nothing.xml")),
                       m_cli.Path(QStringLiteral("new.cfl"))}
        << kPassword << 2 << QStringLiteral("cannot open ");
    // Two ways for the target's parent to be useless: here it does not exist, below it is a file.
    // Both name the target and not the parent. The XML itself is good, so nothing else can fail.
    const QString noFolder = m_cli.Path(QStringLiteral("no-folder/new.cfl"));
    QTest::newRow("target folder missing")
        << QStringList{QStringLiteral("import"), good, noFolder} << kPassword << 5
        << QStringLiteral("cannot write ") + noFolder;
    const QString underFile = m_cli.Path(QStringLiteral("plain-file/new.cfl"));
    QTest::newRow("target parent is a file")
        << QStringList{QStringLiteral("import"), good, underFile} << kPassword << 5
        << QStringLiteral("cannot write ") + underFile;
    QTest::newRow("unknown path") << QStringList{QStringLiteral("show"), m_small,
                                                 QStringLiteral("Web/Nothing")}
                                  << kPassword << 1
                                  << QStringLiteral("no such card or category: Web/Nothing");
    // Web/Café is a card and URL at most one of its values. Paths end at cards, so this one is
    // unknown, although its beginning exists.
    QTest::newRow("path below a card")
        << QStringList{QStringLiteral("show"), m_small, QStringLiteral("Web/Café/URL")} << kPassword
        << 1 << QStringLiteral("no such card or category: Web/Café/URL");
    // The path / stands for the top level, where categories can be added but cards cannot.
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
    // Standard input is closed without a byte, which must end in an error rather than in an empty
    // password being tried; that would give code 3.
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
    const CliRun run = m_cli.Run(arguments, input);
    QCOMPARE(run.code, code);
    // The weak test password is warned about first; the failure's message follows.
    const QString error = CliRunner::WithoutWarnings(run.error);
    // Only the start is compared, as the system's reason for a failure may follow. The row's whole
    // error is printed when it does not fit.
    QVERIFY2(error.startsWith(QStringLiteral("coffrel-cli: ") + message), qPrintable(run.error));
    QCOMPARE(run.out, QByteArray());
    // A command that fails leaves the good safe as it was, byte for byte, also where it was about
    // to change it, as with add-card.
    QCOMPARE(ReadAll(m_small), before);
    // The import rows share this target. Were one of them to create it, the rows after it would be
    // refused for an existing safe instead of for their own reason.
    QVERIFY(!QFile::exists(m_cli.Path(QStringLiteral("new.cfl"))));
}

void TestCli::argumentsThatAreNotUtf8AreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shown");
    const QString small = m_small;
    const QString xml = m_cli.Path(QStringLiteral("argument.xml"));
    // The marker is four plain characters here; RunWithStrayByte turns it into the byte. The tool
    // shows the byte in the same four characters, so one string serves as input and as expected
    // text.
    const QString badSafe = m_cli.Path(QStringLiteral("safe\\xFF.cfl"));
    const auto row = [](const char *name, const QStringList &arguments, const QString &shown) {
        QTest::newRow(name) << arguments << shown;
    };
    row("new", {"new", badSafe}, badSafe);
    row("import", {"import", xml, badSafe}, badSafe);
    row("export to a file", {"export", small, "--output", badSafe}, badSafe);
    row("merge output", {"merge", small, small, "--output", badSafe}, badSafe);
    row("card name", {"add-card", small, "Web", "Bank\\xFF"}, "Bank\\xFF");
    row("value", {"set", small, "Web/Café", "Login", "m\\xFFe"}, "m\\xFFe");
    // A good é follows the stray byte directly and has to come out as it is: only the byte that
    // does not decode is written as an escape.
    row("description", {"add-category", small, "", "Shops", "--description", "caf\\xFF\u00e9"},
        QStringLiteral("caf\\xFF\u00e9"));
    row("path", {"rm", small, "Sites\\xFF"}, "Sites\\xFF");
    row("option name", {"ls", small, "--js\\xFFon"}, "--js\\xFFon");
    row("command word", {"l\\xFFs", small}, "l\\xFFs");
    // This argument holds a real carriage return, and the message must show it as a backslash and
    // an r. Printed raw it would send the cursor back and let the text overwrite the line's start.
    row("terminal characters stay escaped", {"rename", small, "Web", "a\rb\\xFF"}, "a\\rb\\xFF");
}

// An argument that is not UTF-8 would name another file or card once decoded; the tool
// refuses it before any command runs, naming its stray byte, and writes nothing.
void TestCli::argumentsThatAreNotUtf8AreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);
    // Written before the folder is listed, so the file belongs to the expected state and import
    // has a good XML file to read.
    CliRunner::Write(m_cli.Path(QStringLiteral("argument.xml")),
                     ReadTestData(kVectors + QStringLiteral("/small-safe.xml")));
    const QStringList before = FolderListing(m_cli.Folder());
    const QByteArray safeBefore = ReadAll(m_small);
    // Two lines cover the commands that ask for a new password as well. With too little input a
    // command could fail with code 1 for that reason instead.
    const CliRun run = RunWithStrayByte(m_cli, arguments, kPassword + kPassword);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.error.startsWith(QStringLiteral("coffrel-cli: argument ")), qPrintable(run.error));
    // The semicolon closes the shown argument, so nothing may stand between its last character and
    // the rest of the message.
    QVERIFY2(run.error.contains(QStringLiteral(" is not valid UTF-8: ") + shown + u';'),
             qPrintable(run.error));
    // A single line also means that the warning about a weak new password did not come first: the
    // refusal precedes any look at the password.
    QCOMPARE(run.error.count(u'\n'), 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(FolderListing(m_cli.Folder()), before);
    // The listing compares sizes only; the bytes rule out a change that kept the length.
    QCOMPARE(ReadAll(m_small), safeBefore);
}

void TestCli::importSaysWhereACharacterCannotBeStored_data()
{
    // Lines and columns count from 1, and a reference is placed at its ampersand. In the first row
    // 15 characters open Wallet and Cards, 16 more reach the quote after Name=, the letter a is
    // column 32 and the reference column 33.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    const auto row = [](const char *name, const QByteArray &xml, const char *message) {
        QTest::newRow(name) << xml << QString::fromUtf8(message);
    };
    row("NUL reference", "<Wallet><Cards><Category Name=\"a&#0;b\" Descr=\"\"/></Cards></Wallet>",
        "U+0000 at line 1, column 33");
    row("hexadecimal NUL reference",
        "<Wallet><Cards><Category Name=\"a&#x0000;\" Descr=\"\"/></Cards></Wallet>",
        "U+0000 at line 1, column 33");
    // The length is needed because a plain C string would end at the NUL: 59 bytes with the line
    // break and 63 after it make 122, to be counted again when the text changes. The escape takes
    // three octal digits, so the 3 behind it is a character of its own.
    row("raw NUL in a value",
        QByteArray("<Wallet><Cards><Category Name=\"W\" Descr=\"\"><Card Name=\"C\">\n"
                   "<Value Name=\"P\">12\0003</Value></Card></Category></Cards></Wallet>",
                   122),
        "U+0000 at line 2, column 19");
    row("bell on the third line", "<Wallet>\n<Cards>\n<Category Name=\"\x07\"/></Cards></Wallet>",
        "U+0007 at line 3, column 17");
    // The two emoji take columns 32 and 33, so the reference stands at 34. Counting UTF-16 units
    // would give 36, and counting bytes 40.
    row("characters beyond U+FFFF count once",
        "<Wallet><Cards><Category Name=\"\xF0\x9F\x94\x91\xF0\x9F\x94\x91&#1;\"/></Cards></Wallet>",
        "U+0001 at line 1, column 34");
    // The first &#0; belongs to a comment, where references mean nothing, and must be passed over.
    // Its characters still count for the column: 8 for Wallet, 13 for the comment, 7 for Cards and
    // 16 up to the quote put the real one at 45.
    row("a comment's text is no reference",
        "<Wallet><!-- &#0; --><Cards><Category Name=\"&#x1F;\"/></Cards></Wallet>",
        "U+001F at line 1, column 45");
    row("not-a-character", "<Wallet><Cards><Category Name=\"&#xFFFF;\"/></Cards></Wallet>",
        "U+FFFF at line 1, column 32");
}

// A character XML cannot carry makes the file ill-formed; the error says which and where,
// so the user can mend the file, and no safe is written.
void TestCli::importSaysWhereACharacterCannotBeStored()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    const QString xmlPath = m_cli.Path(QStringLiteral("unstorable.xml"));
    const QString safePath = m_cli.Path(QStringLiteral("unstorable.cfl"));
    CliRunner::Write(xmlPath, xml);
    // Without the second line a request to repeat the new password could end the run before the
    // file's text is judged.
    const CliRun run
        = m_cli.Run({QStringLiteral("import"), xmlPath, safePath}, kPassword + kPassword);
    QCOMPARE(run.code, 4);
    QCOMPARE(CliRunner::WithoutWarnings(run.error),
             QStringLiteral("coffrel-cli: %1 holds %2, which a safe cannot store\n")
                 .arg(xmlPath, message));
    QVERIFY(!QFile::exists(safePath));
}

void TestCli::addedCardsShowTheirGeneratedPassword()
{
    const QString safe = m_cli.MakeSafe(QStringLiteral("built"),
                                        "<Wallet Version=\"1.0\"><Cards></Cards></Wallet>");
    // The commands build on one another: / takes the first category, Web the second, Web/Mail the
    // card made from a template. Each code is checked, since a step that failed would otherwise
    // show up only in the listing.
    QCOMPARE(
        m_cli
            .Run({QStringLiteral("add-category"), safe, QStringLiteral("/"), QStringLiteral("Web")})
            .code,
        0);
    QCOMPARE(m_cli
                 .Run({QStringLiteral("add-category"), safe, QStringLiteral("Web"),
                       QStringLiteral("Mail"), QStringLiteral("--description"),
                       QStringLiteral("Mail accounts")})
                 .code,
             0);
    QCOMPARE(
        m_cli
            .Run({QStringLiteral("add-card"), safe, QStringLiteral("Web/Mail"),
                  QStringLiteral("Work"), QStringLiteral("--template"), QStringLiteral("Login")})
            .code,
        0);
    QCOMPARE(
        m_cli
            .Run({QStringLiteral("add-card"), safe, QStringLiteral("Web"), QStringLiteral("Plain")})
            .code,
        0);
    QCOMPARE(QString::fromUtf8(m_cli.Run({QStringLiteral("ls"), safe}).out),
             QStringLiteral("Web/\n  Mail/\n    Work\n  Plain\n"));

    const QString card = QStringLiteral("Web/Mail/Work");
    const CliRun shown
        = m_cli.Run({QStringLiteral("show"), safe, card, QStringLiteral("--show-values")});
    QCOMPARE(shown.code, 0);
    // The pattern fixes the template's values and their order, anchored at both ends so that no
    // further line gets by. The group catches the generated password of 8 letters and digits,
    // which the export below must hold: what was shown is what was stored.
    static const QRegularExpression values(
        QStringLiteral("^URL: \nLogin: \nPassword: ([A-Za-z0-9]{8})\nAutoChangePassword: Yes\n"
                       "ActualPassword: No\nDescription: \n$"));
    const QRegularExpressionMatch match = values.match(QString::fromUtf8(shown.out));
    QVERIFY2(match.hasMatch(), shown.out.constData());
    QVERIFY(
        m_cli.Run({QStringLiteral("export"), safe})
            .out.contains("<Value Name=\"Password\">" + match.captured(1).toUtf8() + "</Value>"));

    // URL and Login are empty, as the output above shows, yet they print the same star as the
    // password. The masked form thus does not tell which values are filled.
    const CliRun hidden = m_cli.Run({QStringLiteral("show"), safe, card});
    QCOMPARE(QString::fromUtf8(hidden.out),
             QStringLiteral("URL: *\nLogin: *\nPassword: *\nAutoChangePassword: *\n"
                            "ActualPassword: *\nDescription: *\n"));
    // A slash at the end, and one at the start in the next check, name the same category as the
    // bare path. A category shows its description as its one value.
    QCOMPARE(m_cli.Run({QStringLiteral("show"), safe, QStringLiteral("Web/Mail/")}).out,
             QByteArray("Description: *\n"));
    QCOMPARE(m_cli
                 .Run({QStringLiteral("show"), safe, QStringLiteral("/Web/Mail"),
                       QStringLiteral("--show-values")})
                 .out,
             QByteArray("Description: Mail accounts\n"));
    // A card added without a template has no values, so the output is empty, not an error.
    QCOMPARE(m_cli.Run({QStringLiteral("show"), safe, QStringLiteral("Web/Plain")}).out,
             QByteArray());
}

void TestCli::listFollowsTheTreeRules()
{
    // Each oddity tests one rule: B before A shows document order instead of sorting, the Card
    // without a Name is left out, and the lower-case card element gets a slash like a category,
    // since only the exact name Card makes a card.
    const QString safe = m_cli.MakeSafe(
        QStringLiteral("rules"),
        "<Wallet Version=\"1.0\"><Cards><Category Name=\"B\" Descr=\"\"><Card Name=\"1\"/>"
        "<Category Name=\"In\" Descr=\"\"/><Card/><Card Name=\"3\"/></Category>"
        "<Category Name=\"A\" Descr=\"\"/><card Name=\"lower\"/><Card "
        "Name=\"Top\"/></Cards></Wallet>");
    const CliRun run = m_cli.Run({QStringLiteral("ls"), safe});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("B/\n  1\n  In/\n  3\nA/\nlower/\nTop\n"));
    // Finding a path has to skip the nameless card just as the listing does, or the card after it
    // could not be reached.
    QCOMPARE(m_cli.Run({QStringLiteral("show"), safe, QStringLiteral("B/3")}).code, 0);
}

void TestCli::walksPassOverTextAndNamelessItems_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the command's name and the safe
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("out");
    // The card Hidden has a name, but its category has none, so it is absent as well: a nameless
    // category takes its whole subtree out of the output.
    QTest::newRow("ls") << QStringList() << "ls" << QByteArray("Web/\n  Mail\n  Bank\nHome\n");
    QTest::newRow("show") << QStringList{"Web/Bank", "--show-values"} << "show"
                          << QByteArray("Login: b-user\n");
    // The word user occurs in the three Login values only, so the hits show that --values looks
    // into values. They come in document order, one path a line.
    QTest::newRow("search") << QStringList{"user", "--values"} << "search"
                            << QByteArray("Web/Mail\nWeb/Bank\nHome\n");
    // The group is the category path below Root, so Home, which lies directly in Cards, has plain
    // Root. Login fills the Username column; fields the card lacks are empty except Icon, which is
    // 0.
    QTest::newRow("export --csv")
        << QStringList{"--csv"} << "export"
        << QByteArray("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\","
                      "\"Icon\",\"Last Modified\",\"Created\"\n"
                      "\"Root/Web\",\"Mail\",\"m-user\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
                      "\"Root/Web\",\"Bank\",\"b-user\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
                      "\"Root\",\"Home\",\"h-user\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n");
}

// Text beside the items, a comment, a processing instruction and an element without a
// Name are left out of every listing, and the cards after them are still there.
void TestCli::walksPassOverTextAndNamelessItems()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QFETCH(QByteArray, out);
    // Something that is no item stands at each level: text before the first card, between cards a
    // comment and a processing instruction, text inside a card before its value, and text between
    // Web and Home. A walk that stops at the first such node would lose what follows it.
    const QString safe = m_cli.MakeSafe(
        QStringLiteral("mixed"),
        "<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">a note"
        "<Card Name=\"Mail\"><Value Name=\"Login\">m-user</Value></Card><Card/><!-- c -->"
        "<?app x?><Category Descr=\"\"><Card Name=\"Hidden\"/></Category>"
        "<Card Name=\"Bank\">stray text<Value Name=\"Login\">b-user</Value></Card></Category>"
        "more text"
        "<Card Name=\"Home\"><Value Name=\"Login\">h-user</Value></Card></Cards></Wallet>");
    const CliRun run = m_cli.Run(QStringList{command, safe} + arguments);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, out);
}

void TestCli::listSurvivesDeepNesting()
{
    // The deepest safe there may be (Cards is the first level) lists on a small stack.
    constexpr int kDepth = kDeepestNesting - 1;
    // Nests one category in another kDepth times. Cards counts as a level itself, which is why
    // kDepth is one below the limit.
    const QByteArray open = "<Category Name=\"c\" Descr=\"\">";
    const QByteArray xml = "<Wallet Version=\"1.0\"><Cards>" + open.repeated(kDepth)
                           + QByteArray("</Category>").repeated(kDepth) + "</Cards></Wallet>";
    const QString safe = m_cli.MakeSafe(QStringLiteral("deep"), xml);
    // The shell lowers the stack to 256 KiB and the tool inherits that through exec. A walk that
    // calls itself for each level would risk running out, and a crash would not give code 0. The
    // tool's path becomes $0, and ls with the safe makes up the remaining arguments.
    const CliRun run
        = m_cli.Run({QStringLiteral("-c"), QStringLiteral("ulimit -s 256 && exec \"$0\" \"$@\""),
                     QStringLiteral(COFFREL_CLI_PATH), QStringLiteral("ls"), safe},
                    kPassword, QStringLiteral("/bin/sh"));
    QCOMPARE(run.code, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    // Splitting after the last line break gives one empty piece more, hence the extra one.
    QCOMPARE(lines.size(), kDepth + 1);
    // The first level has no indent and each further one two spaces, so the last of kDepth lines
    // has 2 * (kDepth - 1).
    QCOMPARE(lines.at(kDepth - 1), QByteArray(2 * (kDepth - 1), ' ') + "c/");
}

void TestCli::namesWithSlashesAreEscaped()
{
    const QString safe
        = m_cli.MakeSafe(QStringLiteral("slashes"),
                         "<Wallet Version=\"1.0\"><Cards><Category Name=\"a/b\" Descr=\"\">"
                         "<Card Name=\"x\\y\"><Value "
                         "Name=\"Password\">p</Value></Card></Category></Cards></Wallet>");
    // The names are a/b and x\y. In the output a slash or backslash within a name gets a backslash
    // before it, so the bare slash at the end of the first line is still the mark of a category.
    QCOMPARE(QString::fromUtf8(m_cli.Run({QStringLiteral("ls"), safe}).out),
             QStringLiteral("a\\/b/\n  x\\\\y\n"));
    // What ls prints can be given back as a path: only the bare slash separates, so this is the
    // card x\y in the category a/b. Reading the escapes any other way would find nothing.
    const CliRun run = m_cli.Run({QStringLiteral("show"), safe, QStringLiteral("a\\/b/x\\\\y"),
                                  QStringLiteral("--show-values")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("Password: p\n"));
}

void TestCli::refreshAllCountsAndKeepsHistory()
{
    const QString safe = m_cli.MakeSafe(QStringLiteral("refresh-all"), kRefreshFixture);
    const CliRun run = m_cli.Run({QStringLiteral("refresh"), safe});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Passwords found: 4\nChanged passwords: 2\nProtected passwords: 2.\n\n"
                            "Changed passwords marked as Not Actual.\n"));
    const QString text = QString::fromUtf8(m_cli.Run({QStringLiteral("export"), safe}).out);
    // Each old password must have moved: it stands under an OldPassword entry, whose name goes on
    // with text the test leaves open, and no longer under Password. The exact count of 2 below
    // rules out history for the protected cards.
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
    // Turns both forms of yes into no, while the Y of card C stays. Refresh still finds 4
    // passwords and now protects them all.
    fixture.replace(">Yes<", ">No<").replace(">YES<", ">no<");
    const QString safe = m_cli.MakeSafe(QStringLiteral("refresh-none"), fixture);
    const QByteArray before = ReadAll(safe);
    const CliRun run = m_cli.Run({QStringLiteral("refresh"), safe});
    QCOMPARE(run.code, 0);
    QVERIFY(
        run.out.startsWith("Passwords found: 4\nChanged passwords: 0\nProtected passwords: 4."));
    // Comparing the file's bytes instead of its exported text would also show a save of unchanged
    // contents if that altered a single byte.
    QCOMPARE(ReadAll(safe), before);
}

void TestCli::refreshOneCard()
{
    const QString safe = m_cli.MakeSafe(QStringLiteral("refresh-one"), kRefreshFixture);
    const QByteArray before = ReadAll(safe);
    // Naming a card without a password is no error: the tool says so and ends with 0. Naming a
    // category, as in the next run, is one. The file stays as it was in both cases.
    CliRun run = m_cli.Run({QStringLiteral("refresh"), safe, QStringLiteral("Sites/Memo")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("Password is not found\n"));
    QCOMPARE(ReadAll(safe), before);

    run = m_cli.Run({QStringLiteral("refresh"), safe, QStringLiteral("Sites")});
    QCOMPARE(run.code, 1);
    QCOMPARE(ReadAll(safe), before);

    // D has no AutoChangePassword value, so a refresh of the whole safe leaves it alone. Asking
    // for the card by its path renews it all the same.
    run = m_cli.Run({QStringLiteral("refresh"), safe, QStringLiteral("Sites/D")});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Password is changed and marked as Not Actual. After you change it in "
                            "your system you can mark the password as Actual.\n"));
    const QString text = QString::fromUtf8(m_cli.Run({QStringLiteral("export"), safe}).out);
    // The fixture starts without history, so a count of 1 shows that A and B, which a full refresh
    // would change, were not touched.
    QCOMPARE(text.count(QStringLiteral("OldPassword: ")), 1);
    QVERIFY(QRegularExpression(QStringLiteral("OldPassword: [^\"]+\">pd<")).match(text).hasMatch());
}

void TestCli::passwdReplacesThePassword()
{
    const QString safe = m_cli.MakeSafe(QStringLiteral("rekey"), kRefreshFixture);
    const QByteArray text = m_cli.Run({QStringLiteral("export"), safe}).out;
    // The first line is the current password, the second the new one. The wrong try comes first,
    // so the next run, which opens the safe with the old password, also proves that the failure
    // left it in force.
    QCOMPARE(m_cli.Run({QStringLiteral("passwd"), safe}, "wrong\nnewer\n").code, 3);
    QCOMPARE(m_cli.Run({QStringLiteral("passwd"), safe}, "secret\nnewer\n").code, 0);
    const CliRun old = m_cli.Run({QStringLiteral("export"), safe});
    QCOMPARE(old.code, 3);
    QCOMPARE(old.error, QStringLiteral("coffrel-cli: wrong password or damaged file\n"));
    const CliRun renewed = m_cli.Run({QStringLiteral("export"), safe}, "newer\n");
    QCOMPARE(renewed.code, 0);
    // The text is compared with the one exported before the change: a new password must not alter
    // the document.
    QCOMPARE(renewed.out, text);
}

void TestCli::generateModernChoices_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("pattern"); // what every printed line matches, for code 0
    // The three lookaheads demand one small letter, one digit and one symbol somewhere; the last
    // part fixes the length at 8 and shuts out capitals.
    QTest::newRow("symbols, one of each")
        << QStringList{"--symbols", "--each-kind", "--length", "8", "--no-upper"} << 0
        << "^(?=.*[a-z])(?=.*[0-9])(?=.*[^A-Za-z0-9])[^A-Z]{8}$";
    // The length makes a slip visible: over 20 draws 1280 characters are looked at, so a
    // look-alike still in use would hardly stay unseen.
    QTest::newRow("no look-alikes")
        << QStringList{"--no-look-alikes", "--length", "64"} << 0 << "^[^0O1lI|]{64}$";
    // One word and four more, each after an underscore, make five. A word may hold a hyphen
    // itself, which is why the separator here is another character.
    QTest::newRow("words") << QStringList{"--words", "5", "--separator", "_"} << 0
                           << "^[a-z-]+(_[a-z-]+){4}$";
    QTest::newRow("too many words") << QStringList{"--words", "21"} << 1 << QString();
    QTest::newRow("long separator")
        << QStringList{"--words", "4", "--separator", "----"} << 1 << QString();
    // Choices for words and for characters do not mix: the tool refuses them together instead of
    // dropping one.
    QTest::newRow("words and characters")
        << QStringList{"--words", "4", "--symbols"} << 1 << QString();
}

// The generator's further choices from the command line, over many draws.
void TestCli::generateModernChoices()
{
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, pattern);
    const QRegularExpression expected(pattern);
    // The output is random, so one good draw proves little and 20 are made; a refusal does not
    // depend on chance and is tried once. Its empty pattern is not used, as the loop returns
    // before the match.
    for (int draw = 0; draw < (code == 0 ? 20 : 1); ++draw) {
        const CliRun run = m_cli.Run(QStringList{QStringLiteral("generate")} + options);
        QCOMPARE(run.code, code);
        if (code != 0)
            return;
        const QString line = QString::fromUtf8(run.out).chopped(1);
        QVERIFY2(expected.match(line).hasMatch(), qPrintable(line));
    }
}

void TestCli::generateFollowsOptionsAndSettings()
{
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{12}\n$"));
    // A single password could lack digits by luck, so ten are drawn, 120 characters in all.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const CliRun run = m_cli.Run({QStringLiteral("generate"), QStringLiteral("--length"),
                                      QStringLiteral("12"), QStringLiteral("--no-digits")});
        QCOMPARE(run.code, 0);
        QVERIFY2(letters.match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
    }
    // With --process the given text serves as a model: three letters come out for Abc, while the
    // hyphen and the digits stay as they are.
    const CliRun processed = m_cli.Run(
        {QStringLiteral("generate"), QStringLiteral("--process"), QStringLiteral("Abc-123")});
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z]{3}-123\n$"))
                 .match(QString::fromUtf8(processed.out))
                 .hasMatch(),
             processed.out.constData());
    QCOMPARE(
        m_cli.Run({QStringLiteral("generate"), QStringLiteral("--length"), QStringLiteral("129")})
            .code,
        1);
    // With the three kinds switched off there is no character left to draw from, which has to be
    // an error and not an empty password.
    QCOMPARE(m_cli
                 .Run({QStringLiteral("generate"), QStringLiteral("--no-upper"),
                       QStringLiteral("--no-lower"), QStringLiteral("--no-digits")})
                 .code,
             1);

    // Lies in the runner's own settings folder. Each run is a new process and reads the file
    // afresh, so the test can change it between runs.
    const QString settings = m_cli.ConfigPath(QStringLiteral("Cfl.conf"));
    CliRunner::Write(settings,
                     "[General]\nPasswordLength=5\nUseUpperCase=0\nUseLowerCase=0\nUseDigits=1\n");
    const CliRun stored = m_cli.Run({QStringLiteral("generate")});
    // A stored passphrase setting gives words, and --length asks for characters again.
    CliRunner::Write(settings, "[General]\nGenerator\\Passphrase=true\n"
                               "Generator\\WordCount=4\nGenerator\\WordSeparator=.\n");
    const CliRun words = m_cli.Run({QStringLiteral("generate")});
    const CliRun characters
        = m_cli.Run({QStringLiteral("generate"), QStringLiteral("--length"), QStringLiteral("9")});
    // Removed before the results are judged: a failing QVERIFY2 leaves the function at once, and
    // the stored passphrase setting would then reach the generator tests that follow.
    QFile::remove(settings);
    QVERIFY2(QRegularExpression(QStringLiteral("^[a-z-]+(\\.[a-z-]+){3}\n$"))
                 .match(QString::fromUtf8(words.out))
                 .hasMatch(),
             words.out.constData());
    // The second settings file replaced the first completely, so capitals and small letters are
    // allowed again next to digits; only the length comes from the command line.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{9}\n$"))
                 .match(QString::fromUtf8(characters.out))
                 .hasMatch(),
             characters.out.constData());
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
    const QString xmlPath = m_cli.Path(QStringLiteral("cyrillic.xml"));
    const QString safe = m_cli.Path(QStringLiteral("cyrillic.cfl"));
    CliRunner::Write(xmlPath, xml);
    // Given once before the command and once after its arguments, so both places are covered.
    const QString codePage = QStringLiteral("--codepage=1251");
    QCOMPARE(m_cli.Run({codePage, QStringLiteral("import"), xmlPath, safe}).code, 0);
    // Looks at the stored bytes without the tool. An export alone could not tell the code page's
    // own bytes from character references, since both come back as the same text.
    const std::optional<QByteArray> payload
        = SafeCodec::Decrypt(ReadAll(safe), QStringLiteral("secret"));
    QVERIFY(payload);
    const std::optional<QByteArray> bytes = SafeCodec::UnpackBytes(*payload);
    QVERIFY(bytes);
    // The name is six letters and six bytes, CF E0 F0 EE EB E8, where UTF-8 would need twelve.
    QVERIFY2(bytes->contains("Name=\"\xcf\xe0\xf0\xee\xeb\xe8\""), bytes->constData());
    const CliRun run = m_cli.Run({QStringLiteral("export"), safe, codePage});
    QCOMPARE(run.code, 0);
    QCOMPARE(CliRunner::XmlOf(run.out), CliRunner::XmlOf(xml));

    const QString settings = m_cli.ConfigPath(QStringLiteral("Cfl.conf"));
    CliRunner::Write(settings, "[General]\nCodePage=1251\n");
    // No option this time: the page has to come from the settings file, or the six bytes would
    // print as other letters. The file goes before the check, so a failure cannot leave it to
    // later tests.
    const CliRun byDefault = m_cli.Run({QStringLiteral("ls"), safe});
    QFile::remove(settings);
    QCOMPARE(QString::fromUtf8(byDefault.out), QStringLiteral("Пароли/\n"));
}

void TestCli::helpListsCommandsAndExitCodes()
{
    const CliRun help = m_cli.Run({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    const QString text = QString::fromUtf8(help.out);
    // Looks for fragments, so the wording around them is free, but renaming a command or one of
    // its arguments in the help breaks the test.
    for (const char *command :
         {"export SAFE", "import XMLFILE SAFE", "ls SAFE", "show SAFE PATH", "generate",
          "refresh SAFE [PATH]", "passwd SAFE", "add-card SAFE CATEGORY-PATH NAME",
          "add-category SAFE PARENT-PATH NAME", "Exit codes", "--codepage"})
        QVERIFY2(text.contains(QLatin1String(command)), command);
    // Help wins over the count of arguments: show without a safe and a path would otherwise end
    // with code 1.
    const CliRun showHelp = m_cli.Run({QStringLiteral("show"), QStringLiteral("--help")});
    QCOMPARE(showHelp.code, 0);
    QVERIFY(showHelp.out.contains("--show-values"));
    QVERIFY(showHelp.out.contains("Usage: coffrel-cli show SAFE PATH"));
}

// Needs no display, as the main it creates starts a QCoreApplication.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
