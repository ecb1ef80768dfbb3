/*
 * Checks the tool's CSV export and import from outside, by running it on small safes and CSV
 * texts. Export tests compare the output byte for byte with a text built on kHeader. Import tests
 * go through ImportedXml, which writes the CSV to a file, imports it as a new safe and returns
 * that safe's XML for comparison with the expected tree. The round trip joins both directions,
 * feeding the exported bytes straight back in. Refused files must leave an error naming the
 * problem, exit code 4 and no safe behind.
 */
#include "CliTestSupport.h"

namespace {

// Ten columns, without a line end, so that a test can add either LF or CRLF after it.
const QByteArray kHeader = "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\","
                           "\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"";

} // namespace

// export --csv and import --csv: the layout other programs read, and a round trip that
// gives every value back.
class TestCliCsv : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the test functions when it fails.
    void initTestCase() { QVERIFY(m_cli.IsValid()); }
    void exportWritesTheLayout();
    void longExportIsWrittenWhole();
    void roundTripGivesEveryValueBack_data();
    void roundTripGivesEveryValueBack();
    void fileOfAnotherProgramImports();
    void keePassXcEdgeCases_data();
    void keePassXcEdgeCases();
    void standardInputCarriesTheFile();
    void otherFilesAreRefused_data();
    void otherFilesAreRefused();

private:
    // Imports CSV bytes as a new safe and gives the safe's XML; empty on failure.
    QString ImportedXml(const QByteArray &csv, const QString &name);

    CliRunner m_cli;
};

QString TestCliCsv::ImportedXml(const QByteArray &csv, const QString &name)
{
    const QString csvPath = m_cli.Path(name + QStringLiteral(".csv"));
    const QString safe = m_cli.Path(name + QStringLiteral(".cfl"));
    // Data rows reuse the same name, so the safe of the row before is removed first. What is read
    // back below can then come only from this import.
    QFile::remove(safe);
    m_cli.Write(csvPath, csv);
    const CliRun imported
        = m_cli.Run({QStringLiteral("import"), csvPath, safe, QStringLiteral("--csv")});
    if (imported.code != 0) {
        qWarning() << "import failed:" << imported.error;
        // The empty result makes the caller's comparison fail, and the warning above tells why.
        return {};
    }
    return m_cli.ExportedXml(safe);
}

void TestCliCsv::exportWritesTheLayout()
{
    // Each card shows another rule. Loose lies outside any category and gets the group Root. Work
    // fits the columns completely, with the quote in its password doubled and the line break in
    // its note kept inside the quotes. Shop has a PIN, for which there is no column, and a User
    // Name in place of Login, so its Notes field carries a block that lists both.
    const QString safe = m_cli.MakeSafe(
        QStringLiteral("layout"),
        "<Wallet><Cards><Card Name=\"Loose\"/><Category Name=\"Internet\" Descr=\"x\">"
        "<Category Name=\"Mail\" Descr=\"\"><Card Name=\"Work\"><Value Name=\"Login\">ann</Value>"
        "<Value Name=\"Password\">p\"w,1</Value><Value Name=\"URL\">https://m</Value>"
        "<Value Name=\"Note\">line 1\nline 2</Value></Card></Category>"
        "<Card Name=\"Shop\"><Value Name=\"User Name\">bob</Value>"
        "<Value Name=\"PIN\">12:34</Value></Card></Category></Cards></Wallet>");
    const CliRun run = m_cli.Run({QStringLiteral("export"), safe, QStringLiteral("--csv")});
    // Compared before the exit code, so that a failing run shows its message.
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    // Lines follow the order of the tree: Work in the inner category comes before Shop, which
    // stands after that category. Icon is written as 0 and both times stay empty.
    QCOMPARE(run.out, kHeader
                          + "\n"
                            "\"Root\",\"Loose\",\"\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
                            "\"Root/Internet/Mail\",\"Work\",\"ann\",\"p\"\"w,1\","
                            "\"https://m\",\"line 1\nline 2\",\"\",\"0\",\"\",\"\"\n"
                            "\"Root/Internet\",\"Shop\",\"bob\",\"\",\"\","
                            "\"-- Coffrel values --\nUser Name: (in the Username field)\n"
                            "PIN: 12:34\",\"\",\"0\",\"\",\"\"\n");
}

// An export far longer than what is written at once: every card comes out once and in
// order, to standard output and to a file alike.
void TestCliCsv::longExportIsWrittenWhole()
{
    QByteArray xml = "<Wallet><Cards><Category Name=\"Web\" Descr=\"\">";
    QByteArray expected = kHeader + "\n";
    // Input and expected output grow side by side. A line has more than 150 bytes, so 2000 of them
    // pass 300,000 bytes. The running number makes a lost, repeated or misplaced card visible, and
    // the non-ASCII letter takes two bytes in UTF-8, so a cut between two writes may fall inside a
    // character.
    for (int card = 0; card < 2000; ++card) {
        const QByteArray number = QByteArray::number(card);
        const QByteArray note = "n\u00f6te " + number + ' ' + QByteArray(100, 'x');
        xml += "<Card Name=\"Card " + number + "\"><Value Name=\"Login\">user" + number
               + "</Value><Value Name=\"Note\">" + note + "</Value></Card>";
        expected += "\"Root/Web\",\"Card " + number + "\",\"user" + number + "\",\"\",\"\",\""
                    + note + "\",\"\",\"0\",\"\",\"\"\n";
    }
    xml += "</Category></Cards></Wallet>";
    const QString safe = m_cli.MakeSafe(QStringLiteral("long"), xml);
    const CliRun printed = m_cli.Run({QStringLiteral("export"), safe, QStringLiteral("--csv")});
    QCOMPARE(printed.error, QString());
    QCOMPARE(printed.code, 0);
    QCOMPARE(printed.out, expected);
    // The same safe goes to a file this time, which must hold the very bytes that were printed.
    const QString output = m_cli.Path(QStringLiteral("long.csv"));
    const CliRun written = m_cli.Run({QStringLiteral("export"), safe, QStringLiteral("--csv"),
                                      QStringLiteral("--output"), output});
    QCOMPARE(written.code, 0);
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
}

void TestCliCsv::roundTripGivesEveryValueBack_data()
{
    QTest::addColumn<QByteArray>("xml");
    // An empty value here means that the safe must come back unchanged, so a row fills it only
    // when the tree is expected to differ.
    QTest::addColumn<QByteArray>("back"); // what comes back, when not the same
    const QByteArray start = "<Wallet Version=\"1.0\"><Cards><Category Name=\"C\" Descr=\"\">";
    const QByteArray end = "</Category></Cards></Wallet>";
    // The carriage return is written as a character reference because an XML parser turns a plain
    // one into a line feed. Leading spaces and line breaks at either end of a value are there
    // because trimming would lose them.
    QTest::newRow("quotes, commas and line breaks")
        << start
               + "<Card Name=\"a &quot;b&quot;, c\"><Value Name=\"Login\">x,\"y\"</Value>"
                 "<Value Name=\"Password\">\"</Value><Value "
                 "Name=\"Extra\">one\ntwo&#13;\nthree\n</Value>"
                 "<Value Name=\"Spaced\">  lead</Value><Value Name=\"Breaks\">\n\nafter</Value>"
                 "<Value Name=\"Note\">n,\"o\"\nte</Value></Card>"
               + end
        << QByteArray();
    QTest::newRow("non-Latin text")
        << start
               + "<Card Name=\"Почта 📬\"><Value Name=\"Логин\">Анна</Value>"
                 "<Value Name=\"Password\">密码€</Value><Value "
                 "Name=\"URL\">https://пример.рф</Value>"
                 "</Card></Category><Category Name=\"日本語\" Descr=\"\"><Card Name=\"カード\">"
                 "<Value Name=\"Note\">ノート</Value></Card>"
               + end
        << QByteArray();
    // An empty CSV field alone cannot tell an empty value from a missing one: in
    // fileOfAnotherProgramImports it gives no value at all. Here the empty URL, Login and
    // Description must return as empty values, in their places.
    QTest::newRow("a template card with empty values")
        << start
               + "<Card Name=\"Login\"><Value Name=\"URL\"/><Value Name=\"Login\"/>"
                 "<Value Name=\"Password\">Ab3dE6gH</Value><Value Name=\"AutoChangePassword\">Yes"
                 "</Value><Value Name=\"ActualPassword\">No</Value><Value Name=\"Description\"/>"
                 "</Card>"
               + end
        << QByteArray();
    // The block in Notes writes a value as name, colon, text, so a colon inside a name could be
    // taken for the end of the name. For "OldPassword: 24.12.2026, 10:00:00" with the value "old:
    // one", the split must fall after the time. The line break in the last name is a character
    // reference because XML turns a plain one in an attribute into a space.
    QTest::newRow("names with colons, backslashes and spaces")
        << start
               + "<Card Name=\"H\"><Value Name=\"Password\">new</Value>"
                 "<Value Name=\"OldPassword: 24.12.2026, 10:00:00\">old: one</Value>"
                 "<Value Name=\"a\\b:c\"> x</Value><Value Name=\" lead\">v</Value>"
                 "<Value Name=\"\">no name</Value><Value Name=\"two&#10;lines\">w</Value></Card>"
               + end
        << QByteArray();
    // The block uses phrases such as "(in the Username field)" to point at a column. Values that
    // hold such a phrase as their own text, with or without a backslash before it, must return as
    // text, and a note that contains the block's first line must not be cut there.
    QTest::newRow("texts that read like the block's own")
        << start
               + "<Card Name=\"R\"><Value Name=\"A\">(in the URL field)</Value>"
                 "<Value Name=\"B\">\\(in the URL field)</Value><Value Name=\"C\">(the text "
                 "above)\n"
                 "more</Value><Value Name=\"Note\">x\n-- Coffrel values --\nA: 1</Value></Card>"
               + end
        << QByteArray();
    // There is one Password column and one Notes column, yet the card has two values of each name.
    // Both must survive, and in the card's order, which differs from that of the columns.
    QTest::newRow("repeated names and another order")
        << start
               + "<Card Name=\"D\"><Value Name=\"Note\">first</Value><Value Name=\"Password\">1"
                 "</Value><Value Name=\"Password\">2</Value><Value Name=\"Note\">second</Value>"
                 "<Value Name=\"Login\">l</Value></Card>"
               + end
        << QByteArray();
    // The Username column also takes a User Name, as Shop shows in exportWritesTheLayout. It has
    // to come back under that name and not as Login, and still after Address.
    QTest::newRow("User Name without Login")
        << start
               + "<Card Name=\"U\"><Value Name=\"Address\">a</Value><Value Name=\"User Name\">u"
                 "</Value><Value Name=\"Password\">p</Value></Card>"
               + end
        << QByteArray();
    // U+FEFF at the start of a text is easily swallowed as a byte order mark. Here it belongs to
    // the names and to the value, so it must stay.
    QTest::newRow("names that start with a byte order mark")
        << QByteArray("<Wallet Version=\"1.0\"><Cards><Category Name=\"&#xFEFF;\" Descr=\"\">"
                      "<Card Name=\"&#xFEFF;card\"><Value Name=\"&#xFEFF;\">&#xFEFF;v</Value>"
                      "</Card><Category Name=\"x&#xFEFF;\" Descr=\"\"><Card Name=\"c\"/>"
                      "</Category></Category></Cards></Wallet>")
        << QByteArray();
    // An empty name leaves nothing between two separators of the group path, so a reader that
    // skips empty parts would lose these levels.
    QTest::newRow("categories with empty names")
        << QByteArray("<Wallet Version=\"1.0\"><Cards><Category Name=\"a\" Descr=\"\">"
                      "<Category Name=\"\" Descr=\"\"><Category Name=\"\" Descr=\"\">"
                      "<Card Name=\"deep\"/></Category></Category></Category>"
                      "<Category Name=\"\" Descr=\"\"><Card Name=\"top\"/></Category>"
                      "</Cards></Wallet>")
        << QByteArray();
    // Covers a slash inside a category name, which must not split into two levels, two cards with
    // the same name, which must stay two, and cards standing after a subcategory, which must keep
    // that place.
    QTest::newRow("cards at the top level and deep, in tree order")
        << QByteArray(
               "<Wallet Version=\"1.0\"><Cards><Card Name=\"Top\"><Value Name=\"Note\">t</Value>"
               "</Card><Category Name=\"A\" Descr=\"\"><Card Name=\"1\"/><Category Name=\"B/C\" "
               "Descr=\"\">"
               "<Category Name=\"D\" Descr=\"\"><Card Name=\"2\"/></Category></Category>"
               "<Card Name=\"3\"/><Card Name=\"3\"/></Category></Cards></Wallet>")
        // A card at the top level comes back in a category named after the root group.
        << QByteArray(
               "<Wallet Version=\"1.0\"><Cards><Category Name=\"Root\" Descr=\"\"><Card "
               "Name=\"Top\">"
               "<Value Name=\"Note\">t</Value></Card></Category><Category Name=\"A\" Descr=\"\">"
               "<Card Name=\"1\"/><Category Name=\"B/C\" Descr=\"\"><Category Name=\"D\" "
               "Descr=\"\">"
               "<Card Name=\"2\"/></Category></Category><Card Name=\"3\"/><Card Name=\"3\"/>"
               "</Category></Cards></Wallet>");
}

void TestCliCsv::roundTripGivesEveryValueBack()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, back);
    const QString safe = m_cli.MakeSafe(QStringLiteral("round"), xml);
    const CliRun exported = m_cli.Run({QStringLiteral("export"), safe, QStringLiteral("--csv")});
    QCOMPARE(exported.code, 0);
    // The exported bytes are imported as they are. A failed import gives an empty string, which
    // matches none of the expected trees.
    QCOMPARE(ImportedXml(exported.out, QStringLiteral("round-back")),
             CliRunner::XmlOf(back.isEmpty() ? xml : back));
}

void TestCliCsv::fileOfAnotherProgramImports()
{
    // As a program with groups, one-time codes, icons and times writes it, with CRLF lines.
    const QByteArray csv
        = kHeader
          + "\r\n"
            "\"Root\",\"Bank\",\"ann\",\"s3cr\"\"t\",\"https://bank\",\"\",\"\",\"0\","
            "\"2026-01-02T10:00:00Z\",\"2025-01-02T10:00:00Z\"\r\n"
            "\"Root/Internet/Mail\",\"Work, main\",\"ann@example.org\",\"pw\",\"\","
            "\"Line one\r\nLine \"\"two\"\"\",\"otpauth://totp/x?secret=ABC\",\"12\",\"\",\"\"\r\n"
            "\"Root/Internet\",\"Форум\",\"\",\"пароль\",\"https://форум.рф\",\"\",\"\",\"0\","
            "\"\",\"\"\r\n"
            "\"Root/Internet/Mail\",\"Home\",\"me\",\"\",\"\",\"Just a note: kept\",\"\","
            "\"0\",\"\",\"\"\r\n";
    // CRLF ends a record, but inside the quoted note it is content and stays, hence the character
    // reference in the expected XML. Work and Home end up in one Mail category although a record
    // of another group stands between them. The leading Root is dropped from longer paths, while
    // Bank, which lies directly in it, gets a category of that name. Empty fields give no value,
    // and icons and times are not kept.
    QCOMPARE(ImportedXml(csv, QStringLiteral("other")),
             CliRunner::XmlOf(QByteArray(
                 "<Wallet Version=\"1.0\"><Cards>"
                 "<Category Name=\"Root\" Descr=\"\">"
                 "<Card Name=\"Bank\"><Value Name=\"Login\">ann</Value>"
                 "<Value Name=\"Password\">s3cr\"t</Value><Value "
                 "Name=\"URL\">https://bank</Value></Card></Category>"
                 "<Category Name=\"Internet\" Descr=\"\"><Category Name=\"Mail\" Descr=\"\">"
                 "<Card Name=\"Work, main\"><Value Name=\"Login\">ann@example.org</Value>"
                 "<Value Name=\"Password\">pw</Value><Value Name=\"Note\">Line one&#13;\nLine "
                 "\"two\"</Value><Value Name=\"TOTP\">otpauth://totp/x?secret=ABC</Value>"
                 "</Card><Card Name=\"Home\"><Value Name=\"Login\">me</Value>"
                 "<Value Name=\"Note\">Just a note: kept</Value></Card></Category>"
                 "<Card Name=\"Форум\"><Value Name=\"Password\">пароль</Value>"
                 "<Value Name=\"URL\">https://форум.рф</Value></Card></Category>"
                 "</Cards></Wallet>")));
}

void TestCliCsv::keePassXcEdgeCases_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QByteArray>("cards"); // the XML of the Cards element
    // Unlike the block that export writes, this one says nothing of the filled Username and
    // Password fields. The whole text must therefore stay an ordinary note, with no PIN value made
    // from it.
    QTest::newRow("a note that starts like the values block")
        << QByteArray(
               "\"Root/G\",\"T\",\"bob\",\"pw\",\"\",\"-- Coffrel values --\nPIN: 1\",\"\",\"0\","
               "\"\",\"\"\n")
        << QByteArray("<Category Name=\"G\" Descr=\"\"><Card Name=\"T\"><Value Name=\"Login\">bob"
                      "</Value><Value Name=\"Password\">pw</Value><Value Name=\"Note\">-- Coffrel "
                      "values --\nPIN: 1</Value></Card></Category>");
    // Neither the group nor anything below it is imported, and no empty category is left in its
    // place.
    QTest::newRow("the Recycle Bin stays out")
        << QByteArray(
               "\"Root/Recycle Bin\",\"Old\",\"\",\"x\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
               "\"Root/Recycle Bin/Sub\",\"Older\",\"\",\"y\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
               "\"Root/Keep\",\"K\",\"\",\"z\",\"\",\"\",\"\",\"0\",\"\",\"\"\n")
        << QByteArray("<Category Name=\"Keep\" Descr=\"\"><Card Name=\"K\"><Value "
                      "Name=\"Password\">z</Value></Card></Category>");
    // The first part of the path is the root group, whatever its name, and is dropped. The two
    // empty parts after it become two nameless categories, one inside the other.
    QTest::newRow("a group path ending in separators")
        << QByteArray("\"a//\",\"T\",\"\",\"t\",\"\",\"\",\"\",\"0\",\"\",\"\"\n")
        << QByteArray("<Category Name=\"\" Descr=\"\"><Category Name=\"\" Descr=\"\">"
                      "<Card Name=\"T\"><Value Name=\"Password\">t</Value></Card></Category>"
                      "</Category>");
    // With nothing after the root group, its own name becomes the category, just as Root does
    // elsewhere.
    QTest::newRow("entries of the root group, named otherwise")
        << QByteArray("\"Passwords\",\"Top\",\"\",\"t\",\"\",\"\",\"\",\"0\",\"\",\"\"\n")
        << QByteArray("<Category Name=\"Passwords\" Descr=\"\"><Card Name=\"Top\"><Value "
                      "Name=\"Password\">t</Value></Card></Category>");
}

void TestCliCsv::keePassXcEdgeCases()
{
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, cards);
    // Rows hold only what differs, so the header and the outer elements are added here.
    QCOMPARE(ImportedXml(kHeader + "\n" + records, QStringLiteral("edge")),
             CliRunner::XmlOf("<Wallet Version=\"1.0\"><Cards>" + cards + "</Cards></Wallet>"));
}

void TestCliCsv::standardInputCarriesTheFile()
{
    // The CSV on standard input, the new password on descriptor 3.
    const QString passwordFile = m_cli.Path(QStringLiteral("new-password"));
    m_cli.Write(passwordFile, "piped walrus tangerine\n");
    const QString safe = m_cli.Path(QStringLiteral("piped.cfl"));
    // The shell opens descriptor 3 on the password file and then replaces itself with the tool, so
    // the exit code is the tool's own. The word after the script becomes $0, the program to run,
    // and the rest are its arguments.
    const CliRun run = m_cli.Run(
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" 3<") + passwordFile,
         QStringLiteral(COFFREL_CLI_PATH), QStringLiteral("import"), QStringLiteral("-"), safe,
         QStringLiteral("--csv"), QStringLiteral("--password-fd"), QStringLiteral("3")},
        kHeader + "\n\"Root/G\",\"T\",\"u\",\"p\",\"\",\"\",\"\",\"0\",\"\",\"\"\n",
        QStringLiteral("/bin/sh"));
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    // Opening the safe with the piped password also proves that this line, and not some part of
    // the CSV, became its password.
    QCOMPARE(
        CliRunner::XmlOf(
            m_cli.Run({QStringLiteral("export"), safe}, "piped walrus tangerine\n").out),
        QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"G\" Descr=\"\">"
                       "<Card Name=\"T\"><Value Name=\"Login\">u</Value>"
                       "<Value Name=\"Password\">p</Value></Card></Category></Cards></Wallet>"));
}

void TestCliCsv::otherFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    const QString expected = QStringLiteral(
        "does not start with the expected CSV header: \"Group\",\"Title\",\"Username\","
        "\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"");
    QTest::newRow("other headers")
        << QByteArray("\"Account\",\"Login Name\",\"Password\",\"Web Site\",\"Comments\"\n")
        << expected;
    // The columns that are there are right and in order, so this fails only if the whole header is
    // compared.
    QTest::newRow("a header missing a column")
        << QByteArray("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n")
        << expected;
    QTest::newRow("empty file") << QByteArray() << expected;
    // The header counts as record 1 and the complete line as 2, so the short one is record 3.
    QTest::newRow("a record of the wrong length")
        << kHeader + "\n\"Root\",\"a\",\"\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n\"Root\",\"b\"\n"
        << QStringLiteral("record 3: 2 fields where the header has 10");
    QTest::newRow("a quote left open")
        << kHeader + "\n\"Root\",\"a" << QStringLiteral("ends inside a quoted field");
    QTest::newRow("a quote inside a field")
        << kHeader + "\n\"Root\",a\"b,\"\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
        << QStringLiteral("record 2: a quote inside a field that is not quoted");
    // The byte E9 is a letter in Latin-1, but in UTF-8 it has to be followed by continuation
    // bytes, and here a quote follows.
    QTest::newRow("not UTF-8")
        << kHeader + "\n\"Root\",\"caf\xe9\",\"\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
        << QStringLiteral("is not valid UTF-8 text");
    // A NUL would cut the value short, another control character would come back as
    // something else: both are refused with where they stand.
    QTest::newRow("a NUL in a password")
        << kHeader
               + QByteArray("\n\"Root\",\"a\",\"\",\"pw\0ned\",\"\",\"\",\"\",\"0\",\"\",\"\"\n",
                            43)
        << QStringLiteral("record 2, field Password holds U+0000 at character 3, which a safe "
                          "cannot store");
    QTest::newRow("an escape in a title")
        << kHeader + "\n\"Root\",\"a\x1b[2Jb\",\"\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
        << QStringLiteral("record 2, field Title holds U+001B at character 2");
}

void TestCliCsv::otherFilesAreRefused()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    const QString csvPath = m_cli.Path(QStringLiteral("refused.csv"));
    const QString safe = m_cli.Path(QStringLiteral("refused.cfl"));
    m_cli.Write(csvPath, csv);
    const CliRun run
        = m_cli.Run({QStringLiteral("import"), csvPath, safe, QStringLiteral("--csv")});
    // Only a part is compared, since the rows leave out the rest of the message. It comes before
    // the exit code so that a mismatch prints the tool's own words.
    QVERIFY2(run.error.contains(error), qPrintable(run.error));
    QCOMPARE(run.code, 4);
    // A refused import must not leave a safe behind, not even one with the records before the bad
    // one.
    QVERIFY(!QFile::exists(safe));
}

// No GUI is used in these tests, so they run without a display.
QTEST_GUILESS_MAIN(TestCliCsv)
#include "tst_CliCsv.moc"
