// import --from and export --to: KeePass databases and the exports of browsers and other
// password keepers, against keepassxc-cli on the other side.
#include "CliTestSupport.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Ends in a slash so that a fixture's name can be appended directly, as in kFixtures +
// "rich.kdbx".
const QString kFixtures = QStringLiteral(COFFREL_SOURCE_DIR "/tests/data/kdbx/");
// The KeePass fixtures' password, then the new safe's.
const QByteArray kKdbxThenSafe = "pw\nsecret\n";

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot's _data function
// first, then the slot once for each row. The tests drive the command line program from outside
// and judge it by exit code, messages and the files it leaves, so a changed wording or output
// order shows up here as a failure.
class TestCliImport : public QObject
{
    Q_OBJECT

private slots:
    // A failure in initTestCase makes Qt Test skip the other slots, so an unusable runner is
    // reported once and not as a failure of each test.
    void initTestCase() { QVERIFY(m_cli.IsValid()); }
    void importsAKeePassDatabase();
    void usesTheKeyFile_data();
    void usesTheKeyFile();
    void readsEachExport_data();
    void readsEachExport();
    void refusesAnotherProgramsFileWithAHint_data();
    void refusesAnotherProgramsFileWithAHint();
    void refusesWhatASafeCannotStore_data();
    void refusesWhatASafeCannotStore();
    void exportsAKeePassDatabaseKeePassXcOpens();
    void infoSaysAKdbxIsAKeePassDatabase();

private:
    // One runner serves every slot and row. File names therefore recur between rows, and a test
    // that expects a safe to be absent or new removes the previous one first.
    CliRunner m_cli;
};

void TestCliImport::importsAKeePassDatabase()
{
    const QString safe = m_cli.Path(QStringLiteral("home.cfl"));
    // Both passwords go in on standard input, one to a line: first the one that opens the KeePass
    // file, then the one for the safe being created. No --from is given here, so the program has
    // to recognise the database itself.
    const CliRun run
        = m_cli.Run({"import", "--format", "legacy", kFixtures + "rich.kdbx", safe}, kKdbxThenSafe);
    QCOMPARE(run.code, 0);
    // The import succeeds and still reports on the error stream what it left out. The exact
    // listing below confirms that the Recycle Bin's entry did not reach the safe.
    QVERIFY2(run.error.contains("the Recycle Bin: 1 entries"), qPrintable(run.error));
    const CliRun list = m_cli.Run({"ls", safe});
    // Categories end in a slash and each level indents by two spaces. A slash inside a name is
    // printed as \/, so A\/B/ is one category called A/B and not B inside A.
    QCOMPARE(list.out, QByteArray("Root/\n  Router\nInternet/\n  Example \"Shop\"\n  Mail/\n"
                                  "    Post office\nA\\/B/\n  Slashed\n"));
    const CliRun totp
        = m_cli.Run({"show", "--show-values", "-a", "TOTP", safe, "Internet/Example \"Shop\""});
    // Only the start of the address is compared, up to and including the secret; parameters that
    // follow it are left open.
    QVERIFY2(totp.out.startsWith("otpauth://totp/Shop:jorg?secret=JBFHX9CSUMMI2IFV"),
             totp.out.constData());
    // The attachment lies beside the safe, where the card's value says.
    QCOMPARE(ReadAll(m_cli.Path("home attachments/Example \"Shop\" - notes.txt")),
             ReadAll(kFixtures + "attachment.txt"));
}

// Exit code 3 means the database could not be unlocked, and 2 that a file could not be opened. A
// missing key and a wrong key give the same message, since the program can't tell which part of
// the credentials is at fault. The empty text in the first row matches any output, because
// contains() is true for an empty string.
void TestCliImport::usesTheKeyFile_data()
{
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("the right key file") << "key-xml2.keyx" << 0 << "";
    QTest::newRow("without the key file") << "" << 3 << "wrong password or key file";
    QTest::newRow("another key file") << "key-raw32.key" << 3 << "wrong password or key file";
    QTest::newRow("a missing key file") << "no-such.key" << 2 << "cannot open";
}

void TestCliImport::usesTheKeyFile()
{
    QFETCH(QString, keyFile);
    QFETCH(int, code);
    QFETCH(QString, error);
    const QString safe = m_cli.Path(QStringLiteral("keyed.cfl"));
    // The rows share this name and the first one creates the safe. Left in place, it would make
    // the existence check at the end fail for the rows that must not write one.
    QFile::remove(safe);
    QStringList arguments{"import", "--format", "legacy"};
    // An empty name leaves the option out altogether. Passing it on would name the fixtures
    // directory as the key file and test something else.
    if (!keyFile.isEmpty())
        arguments << "--key-file" << kFixtures + keyFile;
    const CliRun run
        = m_cli.Run(arguments << kFixtures + "keyfile-xml2.kdbx" << safe, kKdbxThenSafe);
    QCOMPARE(run.code, code);
    QVERIFY2(run.error.contains(error), qPrintable(run.error));
    // The safe must exist exactly when the import succeeded, so a refused key leaves no file
    // behind.
    QCOMPARE(QFile::exists(safe), code == 0);
}

// Each row pairs an input with the exact XML expected from the safe. Values come out in a fixed
// order, login, password and URL first, whatever the order of the source's columns. An empty or
// null source field gives no Value element, and an entry without a folder goes into a category
// named after the exporting program.
void TestCliImport::readsEachExport_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cards"); // the XML of the Cards element
    // The byte-order mark must not become part of the first column's name, or "name" would not be
    // found. The doubled quotes in the first record decode to p,"w" and its note keeps the line
    // break. The second record has no name and takes its URL's host, bare.example.
    QTest::newRow("Chrome: byte-order mark, quotes, an empty name")
        << "chrome-csv"
        << QByteArray("\xEF\xBB\xBFname,url,username,password,note\n"
                      "Mail,https://mail.example/,me,\"p,\"\"w\"\"\",\"two\nlines\"\n"
                      ",https://bare.example/login,,x,\n")
        << "<Category Name=\"Chrome\" Descr=\"\"><Card Name=\"Mail\"><Value Name=\"Login\">me"
           "</Value><Value Name=\"Password\">p,\"w\"</Value><Value Name=\"URL\">"
           "https://mail.example/</Value><Value Name=\"Note\">two\nlines</Value></Card>"
           "<Card Name=\"bare.example\"><Value Name=\"Password\">x</Value><Value Name=\"URL\">"
           "https://bare.example/login</Value></Card></Category>";
    // This export has no title column. The card's name is the host without the port, shop.example,
    // while the URL value keeps :8443. The records end in CR LF, and the columns for realm, GUID
    // and times are not carried over.
    QTest::newRow("Firefox: the card named after the host")
        << "firefox-csv"
        << QByteArray("\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\","
                      "\"guid\",\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\r\n"
                      "\"https://shop.example:8443\",\"ann\",\"pässword\",,\"\",\"{1}\","
                      "\"1700000000000\",\"1700000000000\",\"1700000000000\"\r\n")
        << "<Category Name=\"Firefox\" Descr=\"\"><Card Name=\"shop.example\"><Value "
           "Name=\"Login\">ann</Value><Value Name=\"Password\">pässword</Value><Value "
           "Name=\"URL\">https://shop.example:8443</Value></Card></Category>";
    // The fields cell holds one "name: value" pair per line, and each becomes a value of its own.
    // The bare secret "jbsw y3dp" loses its space, is put in capitals and is wrapped in an otpauth
    // address labelled with the card's name, VPN.
    QTest::newRow("Bitwarden CSV: folders, custom fields, a bare TOTP secret")
        << "bitwarden-csv"
        << QByteArray("folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                      "login_password,login_totp\n"
                      "Work,1,login,VPN,,\"PIN: 1234\nRoom: 2\",0,https://vpn.example,bo,s3,"
                      "jbsw y3dp\n"
                      ",,note,Memo,\"a note\",,0,,,,\n")
        << "<Category Name=\"Work\" Descr=\"\"><Card Name=\"VPN\"><Value Name=\"Login\">bo</Value>"
           "<Value Name=\"Password\">s3</Value><Value Name=\"URL\">https://vpn.example</Value>"
           "<Value Name=\"TOTP\">otpauth://totp/VPN?secret=JBSWY3DP</Value><Value Name=\"PIN\">"
           "1234</Value><Value Name=\"Room\">2</Value></Card></Category><Category "
           "Name=\"Bitwarden\" Descr=\"\"><Card Name=\"Memo\"><Value Name=\"Note\">a note</Value>"
           "</Card></Category>";
    // The record "Old" has true in its Archived column and must leave no card. The password cell
    // """q""" decodes to "q", with the quotes belonging to the password.
    QTest::newRow("1Password: archived items stay out")
        << "1password-csv"
        << QByteArray("Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n"
                      "Bank,https://bank.example,acc,\"\"\"q\"\"\",,false,false,money,\n"
                      "Old,,,gone,,false,true,,\n")
        << "<Category Name=\"1Password\" Descr=\"\"><Card Name=\"Bank\"><Value Name=\"Login\">acc"
           "</Value><Value Name=\"Password\">\"q\"</Value><Value Name=\"URL\">"
           "https://bank.example</Value><Value Name=\"Tags\">money</Value></Card></Category>";
    QTest::newRow("LastPass: nested groupings, a secure note")
        << "lastpass-csv"
        << QByteArray("url,username,password,totp,extra,name,grouping,fav\n"
                      "https://a.example,u,p,,,A,Home\\Net,0\n"
                      "http://sn,,,,\"NoteType:Server\nHostname:h\",Srv,,0\n")
        << "<Category Name=\"Home\" Descr=\"\"><Category Name=\"Net\" Descr=\"\"><Card Name=\"A\">"
           "<Value Name=\"Login\">u</Value><Value Name=\"Password\">p</Value><Value Name=\"URL\">"
           "https://a.example</Value></Card></Category></Category><Category Name=\"LastPass\" "
           "Descr=\"\"><Card Name=\"Srv\"><Value Name=\"Note\">NoteType:Server\nHostname:h"
           "</Value></Card></Category>";
    // The item finds its folder through the id f1, and the slash in the folder's name makes two
    // nested categories. The card's own fields come before the custom field "Bank".
    QTest::newRow("Bitwarden JSON: folder, card item, password history")
        << "bitwarden-json"
        << QByteArray(R"({"encrypted":false,"folders":[{"id":"f1","name":"Money/Cards"}],
            "items":[{"type":3,"name":"Visa","folderId":"f1","notes":null,
              "card":{"cardholderName":"A B","number":"4111","expMonth":"7","expYear":"2030",
                      "code":"123"},"fields":[{"name":"Bank","value":"Big","type":0}]},
              {"type":1,"name":"Site","folderId":null,"login":{"username":"u",
               "password":"new","uris":[{"uri":"https://s.example"}],"totp":null}}]})")
        << "<Category Name=\"Money\" Descr=\"\"><Category Name=\"Cards\" Descr=\"\"><Card "
           "Name=\"Visa\"><Value Name=\"Cardholder\">A B</Value><Value Name=\"Number\">4111"
           "</Value><Value Name=\"Expiry Month\">7</Value><Value Name=\"Expiry Year\">2030"
           "</Value><Value Name=\"Code\">123</Value><Value Name=\"Bank\">Big</Value></Card>"
           "</Category></Category><Category Name=\"Bitwarden\" Descr=\"\"><Card Name=\"Site\">"
           "<Value Name=\"Login\">u</Value><Value Name=\"Password\">new</Value><Value "
           "Name=\"URL\">https://s.example</Value></Card></Category>";
    // ProtectInMemory is only a mark on a value that stands in the XML as plain text, so the
    // password is taken as it is. Title becomes the card's name and is not repeated as a value.
    QTest::newRow("KeePass XML: plain values, root entries")
        << "keepass-xml"
        << QByteArray("<?xml version=\"1.0\"?><KeePassFile><Root><Group><Name>Base</Name>"
                      "<Entry><String><Key>Title</Key><Value>T</Value></String><String>"
                      "<Key>Password</Key><Value ProtectInMemory=\"True\">pw</Value></String>"
                      "</Entry></Group></Root></KeePassFile>")
        << "<Category Name=\"Base\" Descr=\"\"><Card Name=\"T\"><Value Name=\"Password\">pw"
           "</Value></Card></Category>";
}

void TestCliImport::readsEachExport()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, input);
    QFETCH(QString, cards);
    const QString file = m_cli.Path(QStringLiteral("export.txt"));
    const QString safe = m_cli.Path(QStringLiteral("each.cfl"));
    QFile::remove(safe);
    CliRunner::Write(file, input);
    const CliRun run = m_cli.Run({"import", "--format", "legacy", "--from", format, file, safe});
    QCOMPARE(run.code, 0);
    // The whole document is compared, so an extra card, a lost line break or a changed order fails
    // as surely as a wrong value.
    QCOMPARE(m_cli.ExportedXml(safe),
             QStringLiteral("<Wallet Version=\"1.0\"><Cards>%1</Cards></Wallet>").arg(cards));
}

// These inputs are imported without --from, and the message must name the format to pass. The CSV
// rows consist of a header alone, so recognition has to work from the column names without any
// record.
void TestCliImport::refusesAnotherProgramsFileWithAHint_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");
    QTest::newRow("KeePass XML") << QByteArray("<KeePassFile><Root><Group/></Root></KeePassFile>")
                                 << "this is a KeePass XML export: use --from keepass-xml";
    QTest::newRow("KeePassXC CSV")
        << QByteArray("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n")
        << "this is a KeePassXC CSV export: use --from keepassxc-csv";
    QTest::newRow("Chrome CSV") << QByteArray("name,url,username,password\n")
                                << "use --from chrome-csv";
    QTest::newRow("Bitwarden JSON")
        << QByteArray("{\"encrypted\":false,\"items\":[]}") << "use --from bitwarden-json";
    // No import format fits this one, so the message names the root element it found and the one
    // it expected.
    QTest::newRow("other XML") << QByteArray("<html><body/></html>")
                               << "its root element is <html>, not <Wallet>";
}

void TestCliImport::refusesAnotherProgramsFileWithAHint()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    const QString file = m_cli.Path(QStringLiteral("other.txt"));
    const QString safe = m_cli.Path(QStringLiteral("refused.cfl"));
    CliRunner::Write(file, input);
    const CliRun run = m_cli.Run({"import", file, safe});
    QCOMPARE(run.code, 4);
    QVERIFY2(run.error.contains(error), qPrintable(run.error));
    // Nothing removes the safe beforehand, so this also relies on no earlier row having created
    // it.
    QVERIFY(!QFile::exists(safe));
}

void TestCliImport::refusesWhatASafeCannotStore_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error"); // after the file's name
    // Each expected text is the complete remainder of the message: the place, the code point, its
    // position counted from 1, and this common ending.
    const QString tail = QStringLiteral(", which a safe cannot store");
    const QByteArray login
        = R"({"type":1,"name":"Shop","login":{"username":"me","password":"pw"}})";
    QTest::newRow("JSON password with NUL")
        << "bitwarden-json"
        << QByteArray(
               R"({"encrypted":false,"items":[{"type":1,"name":"Shop","login":{"password":"p\u0000q"}}]})")
        << QStringLiteral(", item 1, login.password holds U+0000 at character 2") + tail;
    // A valid login comes first, which shows that items are counted from 1 and that one bad item
    // stops the whole import, good items included.
    QTest::newRow("JSON name with a control character")
        << "bitwarden-json"
        << QByteArray(R"({"encrypted":false,"items":[)" + login
                      + R"(,{"type":2,"name":"a\u0001b"}]})")
        << QStringLiteral(", item 2, name holds U+0001 at character 2") + tail;
    // The index in fields[0] counts from 0 as in JSON, while items and characters count from 1: P,
    // I, N, then the escape at 4.
    QTest::newRow("JSON field name")
        << "bitwarden-json"
        << QByteArray(
               R"({"encrypted":false,"items":[{"type":1,"name":"Shop","fields":[{"name":"PIN\u001b","value":"1"}]}]})")
        << QStringLiteral(", item 1, fields[0].name holds U+001B at character 4") + tail;
    // U+FFFF is a noncharacter and not a control character, and is refused too. The items list is
    // empty, so folder names are checked even when no item uses them.
    QTest::newRow("JSON folder")
        << "bitwarden-json"
        << QByteArray(
               R"({"encrypted":false,"folders":[{"id":"f","name":"\uffffWork"}],"items":[]})")
        << QStringLiteral(", folder 1 holds U+FFFF at character 1") + tail;
    // The header counts as record 1, which makes the first login record 2.
    QTest::newRow("CSV password with an escape")
        << "chrome-csv"
        << QByteArray("name,url,username,password\nShop,https://s.example,me,p\x1b[2J\n")
        << QStringLiteral(", record 2, field password holds U+001B at character 2") + tail;
    // The explicit length of 11 is needed because a QByteArray built from a plain literal would
    // stop at the leading NUL and the record would be lost. After the header and the valid record,
    // this is record 3.
    QTest::newRow("CSV name with NUL")
        << "chrome-csv"
        << QByteArray("name,url,username,password\nShop,u,me,pw\n")
               + QByteArray("\0x,u,me,pw\n", 11)
        << QStringLiteral(", record 3, field name holds U+0000 at character 1") + tail;
    // Builds the smallest export with one group and one entry. Both arguments are inserted
    // unescaped, so a row can pass character references and raw bytes through to the XML.
    const auto keePass = [](const QByteArray &group, const QByteArray &entry) {
        return "<KeePassFile><Root><Group><Name>" + group + "</Name><Entry>" + entry
               + "</Entry></Group></Root></KeePassFile>";
    };
    // XML 1.0 forbids U+0001 even as a character reference. The import must still report the field
    // and position as for the other formats, not a general parse error.
    QTest::newRow("KeePass title by reference")
        << "keepass-xml"
        << keePass("Root", "<String><Key>Title</Key><Value>a&#x1;b</Value></String>")
        << QStringLiteral(", field Title holds U+0001 at character 2") + tail;
    // The four bytes before the escape are one character outside the basic plane, which takes two
    // UTF-16 units in a QString. Counting units would place the escape at 3; the message must
    // count characters and say 2.
    QTest::newRow("KeePass password after a pair")
        << "keepass-xml"
        << keePass("Root",
                   "<String><Key>Password</Key><Value>\xf0\x9f\x94\x91\x1b</Value></String>")
        << QStringLiteral(", field Password holds U+001B at character 2") + tail;
    QTest::newRow("KeePass group name")
        << "keepass-xml" << keePass("R&#xFFFE;", QByteArray())
        << QStringLiteral(", field Name holds U+FFFE at character 2") + tail;
}

// A NUL or another character a safe cannot store, anywhere in another program's export,
// stops the import with its place: no value is cut short or replaced, and no safe is
// written.
void TestCliImport::refusesWhatASafeCannotStore()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    const QString file = m_cli.Path(QStringLiteral("other.txt"));
    const QString safe = m_cli.Path(QStringLiteral("refused.cfl"));
    QFile::remove(safe);
    CliRunner::Write(file, input);
    const CliRun run = m_cli.Run({"import", "--format", "legacy", "--from", format, file, safe});
    QCOMPARE(run.code, 4);
    // The complete error output is compared, not a part of it, so a second message or a warning
    // would fail the row.
    QCOMPARE(run.error, QStringLiteral("coffrel-cli: ") + file + error + u'\n');
    QVERIFY(!QFile::exists(safe));
}

void TestCliImport::exportsAKeePassDatabaseKeePassXcOpens()
{
    const QString keePassXc = QStandardPaths::findExecutable(QStringLiteral("keepassxc-cli"));
    if (keePassXc.isEmpty())
        QSKIP("keepassxc-cli is not installed (tools/install-dependencies installs it)");
    const QString safe = m_cli.MakeSafe(
        QStringLiteral("out"),
        "<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"sites\"><Card "
        "Name=\"Shop\"><Value Name=\"Login\">me</Value><Value Name=\"Password\">p&amp;w</Value>"
        "<Value Name=\"TOTP\">otpauth://totp/S?secret=JBFHX9CSUMMI2IFV</Value>"
        "<Value Name=\"PIN\">99</Value><Value Name=\"Note\">a\nb</Value></Card></Category>"
        "</Cards></Wallet>");
    const QString kdbx = m_cli.Path(QStringLiteral("out.kdbx"));
    // The export writes the database to standard output. A process of its own lets that binary
    // stream go straight into a file, which must be set up before the start.
    QProcess exporter;
    exporter.setProcessEnvironment(m_cli.Environment());
    exporter.setStandardOutputFile(kdbx);
    exporter.start(QStringLiteral(COFFREL_CLI_PATH), {"export", "--to", "kdbx", safe});
    // The first line opens the safe and the second becomes the new database's password, which the
    // calls to keepassxc-cli below then use.
    exporter.write("secret\nkp\n");
    exporter.closeWriteChannel();
    QVERIFY(exporter.waitForFinished(120000));
    QCOMPARE(exporter.exitCode(), 0);
    // Returns only what keepassxc-cli printed. Its exit code is not looked at, so a failure or a
    // timeout shows up as a mismatch in the comparisons that follow.
    const auto keePass = [&](const QStringList &arguments) {
        QProcess process;
        process.start(keePassXc, arguments);
        process.write("kp\n");
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    QCOMPARE(keePass({"ls", "-q", "-R", kdbx}), QStringLiteral("Web/\n  Shop\n"));
    // The attributes are printed in the order asked for, which checks the mapping: Login to
    // UserName, TOTP to otp, Note to Notes, and PIN kept as a custom attribute. The note "a\nb"
    // takes up the last two lines.
    QCOMPARE(keePass({"show", "-q", "-s", "-a", "UserName", "-a", "Password", "-a", "PIN", "-a",
                      "otp", "-a", "Notes", kdbx, "Web/Shop"}),
             QStringLiteral("me\np&w\n99\notpauth://totp/S?secret=JBFHX9CSUMMI2IFV\na\nb\n"));
}

void TestCliImport::infoSaysAKdbxIsAKeePassDatabase()
{
    const CliRun run = m_cli.Run({"info", kFixtures + "kdbx4-argon2d-aes.kdbx"});
    // The same code as for an import of the wrong kind of file: the file was read but is not what
    // the command needs.
    QCOMPARE(run.code, 4);
    QVERIFY2(run.error.contains("is a KeePass database (KDBX 4.0), not a safe"),
             qPrintable(run.error));
}

// Supplies a main() with a QCoreApplication, so the test needs no display. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_CliImport.moc"
