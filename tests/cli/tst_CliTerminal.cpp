/*
 * Feeds the command line tool names full of control, direction and separator characters and
 * compares what it prints with the escaped form, and its JSON with the exact name. XmlText and
 * SafeNamed bring such a name into a safe through import, and HasHiddenCharacter then looks for
 * leftovers in the tool's output and errors. The JSON test builds the same documents with Qt and
 * compares bytes. The last test gives new passwords of differing strength, expects an exact
 * warning or none, and opens the safe to show that the password was taken.
 */
#include "CliTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The text as XML character references wherever it is not plain printable ASCII, so that
// any character reaches the safe through import.
QString XmlText(const QString &text)
{
    QString xml;
    // Whole code points, not UTF-16 units: U+E0041 has to become the one reference &#xe0041;. Its
    // two surrogates, written as references of their own, would not be legal XML.
    const QList<uint> characters = text.toUcs4();
    for (uint character : characters) {
        // The quote is excluded because the result also stands inside attributes. Tabs and line
        // ends must become references too, since an XML parser turns them into spaces when they
        // stand raw in an attribute.
        if (character >= 0x20 && character < 0x7F && character != '<' && character != '&'
            && character != '"')
            xml += QChar(character);
        else
            xml += QStringLiteral("&#x%1;").arg(character, 0, 16);
    }
    return xml;
}

// A safe whose category "Web" holds one card; the card's name, its value's name and the
// value's text are all `name`.
QByteArray SafeNamed(const QString &name, const QString &valueText = {})
{
    // Both texts go into one arg() call, which fills the markers in a single pass. With two calls
    // in a row, a "%2" inside the name would be replaced as well.
    const QString text = XmlText(name);
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">"
                          "<Card Name=\"%1\"><Value Name=\"%1\">%2</Value></Card>"
                          "</Category></Cards></Wallet>")
        .arg(text, valueText.isNull() ? text : XmlText(valueText))
        .toUtf8();
}

// The same category as in SafeNamed but without a card, so diff and merge between the two find
// just the card to report.
const QByteArray kEmptyWeb
    = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\"/></Cards></Wallet>";

// Whether the output holds a character that acts on a terminal: any control, format or
// separator character other than the line break.
bool HasHiddenCharacter(const QString &text)
{
    // Code points again: a tag character such as U+E0041 is a format character, but each half of
    // its surrogate pair has the category of a surrogate and would pass unnoticed.
    const QList<uint> characters = text.toUcs4();
    for (uint character : characters) {
        // The line break is a control character by category, but the tool ends its own lines with
        // it. A tab gets no such exception and counts as hidden.
        if (character == '\n')
            continue;
        switch (QChar::category(character)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

// What the tool prints for a person never acts on the terminal, whatever a safe's names
// hold; what it gives a script (--json, export) stays exact. And a weak new safe password
// is taken with a warning.
class TestCliTerminal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileNamesPrintEscaped_data();
    void hostileNamesPrintEscaped();
    void escapeCharacterFromTheCommandLine();
    void jsonIsWhatQtWrites_data();
    void jsonIsWhatQtWrites();
    void weakNewPasswordsAreWarnedAbout_data();
    void weakNewPasswordsAreWarnedAbout();

private:
    CliRunner m_cli;
};

void TestCliTerminal::initTestCase()
{
    QVERIFY(m_cli.IsValid());
}

void TestCliTerminal::hostileNamesPrintEscaped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("printed");

    QTest::newRow("carriage return") << "Bank\rEVIL"
                                     << "Bank\\rEVIL";
    QTest::newRow("tab") << "a\tb"
                         << "a\\tb";
    QTest::newRow("line break") << "two\nlines"
                                << "two\\nlines";
    // The literal is split because \x takes as many hex digits as follow, and the b would become
    // part of the number.
    QTest::newRow("delete") << "a\x7f"
                               "b"
                            << "a\\u007Fb";
    QTest::newRow("C1 terminal command") << QStringLiteral("x\u009B2Jy") << "x\\u009B2Jy";
    QTest::newRow("bidi override")
        << QStringLiteral("invoice\u202Efdp.exe") << "invoice\\u202Efdp.exe";
    QTest::newRow("bidi isolate") << QStringLiteral("a\u2066b\u2069") << "a\\u2066b\\u2069";
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\\u2028b";
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a\\u2029b";
    QTest::newRow("zero width space") << QStringLiteral("pay\u200Bpal") << "pay\\u200Bpal";
    QTest::newRow("byte order mark first") << QStringLiteral("\uFEFFmail") << "\\uFEFFmail";
    QTest::newRow("left-to-right mark") << QStringLiteral("\u200Email") << "\\u200Email";
    QTest::newRow("tag beyond U+FFFF") << QString::fromUcs4(U"a\U000E0041b") << "a\\U000E0041b";
    QTest::newRow("letters stay") << QStringLiteral("Caf\u00e9 \u0416")
                                  << QStringLiteral("Caf\u00e9 \u0416");
    QTest::newRow("emoji stays") << QString::fromUcs4(U"key \U0001F511")
                                 << QString::fromUcs4(U"key \U0001F511");
}

// Sends one name through ls, show, search, diff and merge and expects the escaped form in each,
// then reads the exact name back through JSON, export and --attribute. The card, its value and the
// value's text share the name, so a single row covers the three places where it can be printed.
void TestCliTerminal::hostileNamesPrintEscaped()
{
    QFETCH(QString, name);
    QFETCH(QString, printed);
    const QString safe = m_cli.MakeSafe(QStringLiteral("hostile"), SafeNamed(name));
    const QString other = m_cli.MakeSafe(QStringLiteral("empty"), kEmptyWeb);
    // Built from the printed form and passed back as an argument below, so the tool must also undo
    // its own escapes when it looks up a path.
    const QString path = QStringLiteral("Web/") + printed;

    const CliRun listed = m_cli.Run({QStringLiteral("ls"), safe});
    QCOMPARE(QString::fromUtf8(listed.out), QStringLiteral("Web/\n  ") + printed + u'\n');

    // The printed path names the card again.
    const CliRun shown
        = m_cli.Run({QStringLiteral("show"), safe, path, QStringLiteral("--show-values")});
    QCOMPARE(shown.error, QString());
    QCOMPARE(QString::fromUtf8(shown.out), printed + QStringLiteral(": ") + printed + u'\n');

    const CliRun found
        = m_cli.Run({QStringLiteral("search"), safe, name, QStringLiteral("--values")});
    QCOMPARE(QString::fromUtf8(found.out), path + u'\n');

    const CliRun differences = m_cli.Run({QStringLiteral("diff"), other, safe});
    QCOMPARE(QString::fromUtf8(differences.out), QStringLiteral("+ ") + path + u'\n');

    const QString merged = m_cli.Path(QStringLiteral("merged.cfl"));
    // Both merges, in every row, write to this one path, so it is cleared before each of them.
    QFile::remove(merged);
    const CliRun merge
        = m_cli.Run({QStringLiteral("merge"), other, safe, QStringLiteral("--output"), merged},
                    "secret\nsecret\n");
    QVERIFY2(QString::fromUtf8(merge.out).contains(path), merge.out.constData());
    // A value changed in the other copy: the report names the value too.
    const QString changed = m_cli.MakeSafe(QStringLiteral("changed"), SafeNamed(name, "new"));
    QFile::remove(merged);
    const CliRun valueMerge
        = m_cli.Run({QStringLiteral("merge"), safe, changed, QStringLiteral("--output"), merged},
                    "secret\nsecret\n");
    QVERIFY2(QString::fromUtf8(valueMerge.out).contains(path + QStringLiteral(": ") + printed),
             valueMerge.out.constData());

    // An error names the path as it was typed, its hidden characters escaped; a line
    // break typed into an argument stays the line break the user typed.
    const CliRun missing
        = m_cli.Run({QStringLiteral("show"), safe, QStringLiteral("Web/") + name + u'!'});
    QCOMPARE(missing.code, 1);
    // Only the "line break" row is changed by this: the expected "two\nlines" gets its real line
    // break back, as the error is to show it. The other rows hold no such escape.
    const QString typed = QString(printed).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    QVERIFY2(missing.error.contains(QStringLiteral("Web/") + typed + u'!'),
             qPrintable(missing.error));

    // Looks at output and errors of all seven runs, so a raw character is caught even in a part of
    // the text that the comparisons above don't cover.
    for (const CliRun *run :
         {&listed, &shown, &found, &differences, &merge, &valueMerge, &missing}) {
        QVERIFY2(!HasHiddenCharacter(QString::fromUtf8(run->out)), run->out.constData());
        QVERIFY2(!HasHiddenCharacter(run->error), qPrintable(run->error));
    }

    // Scripts get the names exactly.
    const CliRun json = m_cli.Run({QStringLiteral("ls"), safe, QStringLiteral("--json")});
    const QJsonArray items
        = QJsonDocument::fromJson(json.out).object().value(QStringLiteral("items")).toArray();
    // The category Web comes first and its card second, so the name is read at index 1.
    QCOMPARE(items.size(), 2);
    // Qt's JSON reader drops a U+FEFF that starts a string; the bytes show it is there.
    const bool startsWithMark = name.startsWith(QChar(0xFEFF));
    const QString readByQt = startsWithMark ? name.mid(1) : name;
    // The search text has one space after the colon, as the indented JSON has it.
    if (startsWithMark)
        QVERIFY(json.out.contains("\"name\": \"" + name.toUtf8() + '"'));
    QCOMPARE(items.at(1).toObject().value(QStringLiteral("name")).toString(), readByQt);
    const CliRun shownJson = m_cli.Run({QStringLiteral("show"), safe, path,
                                        QStringLiteral("--json"), QStringLiteral("--show-values")});
    const QJsonObject value = QJsonDocument::fromJson(shownJson.out)
                                  .object()
                                  .value(QStringLiteral("values"))
                                  .toArray()
                                  .at(0)
                                  .toObject();
    QCOMPARE(value.value(QStringLiteral("name")).toString(), readByQt);
    QCOMPARE(value.value(QStringLiteral("value")).toString(), readByQt);
    QCOMPARE(m_cli.ExportedXml(safe), CliRunner::XmlOf(SafeNamed(name)));
    const CliRun attribute
        = m_cli.Run({QStringLiteral("show"), safe, path, QStringLiteral("--attribute"), name});
    // With --attribute the text of the value comes out raw, unescaped and without a line break
    // after it, so a script gets just the value.
    QCOMPARE(attribute.out, name.toUtf8());
}

// A name given on the command line may hold what XML cannot: the escape character that
// starts most terminal commands.
void TestCliTerminal::escapeCharacterFromTheCommandLine()
{
    // Two outcomes are accepted, a refusal and a stored name. In both, the escape character must
    // not reach the terminal raw.
    const QString safe = m_cli.MakeSafe(QStringLiteral("escape"), kEmptyWeb);
    const CliRun added = m_cli.Run({QStringLiteral("add-category"), safe, QStringLiteral("Web"),
                                    QStringLiteral("\x1b[2Jwiped")});
    if (added.code != 0) {
        // Refused with its reason: then nothing of it is printed raw either.
        QVERIFY2(!HasHiddenCharacter(added.error), qPrintable(added.error));
        return;
    }
    const CliRun listed = m_cli.Run({QStringLiteral("ls"), safe});
    QVERIFY2(!HasHiddenCharacter(QString::fromUtf8(listed.out)), listed.out.constData());
    const CliRun json = m_cli.Run({QStringLiteral("ls"), safe, QStringLiteral("--json")});
    const QString stored = QJsonDocument::fromJson(json.out)
                               .object()
                               .value(QStringLiteral("items"))
                               .toArray()
                               .at(1)
                               .toObject()
                               .value(QStringLiteral("name"))
                               .toString();
    // The exact text is only expected if the JSON shows that the escape character was stored. The
    // slash at the end marks the entry as a category.
    if (stored.contains(u'\x1b'))
        QCOMPARE(QString::fromUtf8(listed.out), QStringLiteral("Web/\n  \\u001B[2Jwiped/\n"));
}

// Besides hidden characters, a path escapes the backslash and the slash inside a name. The card
// "a/b" is listed as Web/a\/b, so it can't be taken for a card b in a category a. Quotes stay
// plain in the path; the JSON writer escapes them on its own.
void TestCliTerminal::jsonIsWhatQtWrites_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path"); // the card's path as the listing prints it
    QTest::newRow("plain") << QStringLiteral("Mail") << QStringLiteral("Web/Mail");
    QTest::newRow("quote and backslash")
        << QStringLiteral("say \"hi\" \\ o") << QStringLiteral("Web/say \"hi\" \\\\ o");
    QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("Web/a\\/b");
    QTest::newRow("tab, line ends")
        << QStringLiteral("a\tb\rc\nd") << QStringLiteral("Web/a\\tb\\rc\\nd");
    QTest::newRow("delete and C1")
        << QStringLiteral("a\x7f\u0085\u009B") << QStringLiteral("Web/a\\u007F\\u0085\\u009B");
    QTest::newRow("separators and bidi")
        << QStringLiteral("\u2028\u2029\u202E") << QStringLiteral("Web/\\u2028\\u2029\\u202E");
    QTest::newRow("byte order mark first")
        << QStringLiteral("\uFEFFx\uFEFF") << QStringLiteral("Web/\\uFEFFx\\uFEFF");
    QTest::newRow("beyond U+FFFF") << QString::fromUcs4(U"\U0001F511\U000E0041")
                                   << QString::fromUcs4(U"Web/\U0001F511\\U000E0041");
    // U+FDD0 is no assigned character, but it is no control, format or separator character either,
    // so it is expected unescaped.
    QTest::newRow("noncharacter") << QStringLiteral("a\uFDD0\uFFFD")
                                  << QStringLiteral("Web/a\uFDD0\uFFFD");
}

// What ls, search and show give a script is, byte for byte, the indented JSON Qt writes
// for the same items: the names exact, the paths as the listing prints them.
void TestCliTerminal::jsonIsWhatQtWrites()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    const QString safe = m_cli.MakeSafe(QStringLiteral("json"), SafeNamed(name));
    // The order of the keys here doesn't matter, since QJsonObject keeps them sorted by name. The
    // tool's bytes therefore have to be in that sorted order as well.
    const QJsonObject category{
        {"depth", 0}, {"kind", "category"}, {"name", "Web"}, {"path", "Web"}};
    const QJsonObject card{{"depth", 1}, {"kind", "card"}, {"name", name}, {"path", path}};
    const auto bytes = [](const QJsonObject &document) {
        return QJsonDocument(document).toJson(QJsonDocument::Indented);
    };

    const CliRun listed = m_cli.Run({QStringLiteral("ls"), safe, QStringLiteral("--json")});
    // Comparing bytes also covers the names that start with U+FEFF, which would lose it if the
    // output went through Qt's reader.
    QCOMPARE(listed.out, bytes({{"items", QJsonArray{category, card}}}));

    // A search hit is the card's entry from the listing with two keys more. The name serves as the
    // search text and, with --values, is found in both the card's name and its value.
    QJsonObject hit = card;
    hit.insert("nameMatches", true);
    hit.insert("valueMatches", QJsonArray{name});
    const CliRun found = m_cli.Run({QStringLiteral("search"), safe, name,
                                    QStringLiteral("--values"), QStringLiteral("--json")});
    QCOMPARE(found.out, bytes({{"items", QJsonArray{hit}}}));
    const CliRun none = m_cli.Run(
        {QStringLiteral("search"), safe, QStringLiteral("absent"), QStringLiteral("--json")});
    // Without a match the document still has its items key, holding an empty array.
    QCOMPARE(none.out, bytes({{"items", QJsonArray()}}));

    const CliRun shown = m_cli.Run({QStringLiteral("show"), safe, path, QStringLiteral("--json"),
                                    QStringLiteral("--show-values")});
    QCOMPARE(shown.out,
             bytes({{"kind", "card"},
                    {"name", name},
                    {"path", path},
                    {"values", QJsonArray{QJsonObject{{"name", name}, {"value", name}}}}}));
    const CliRun hidden = m_cli.Run(
        {QStringLiteral("show"), safe, QStringLiteral("Web"), QStringLiteral("--json")});
    // Without --show-values an entry has only its name: the value key is left out, not set to null
    // or to an empty text.
    QCOMPARE(hidden.out, bytes({{"kind", "category"},
                                {"name", "Web"},
                                {"path", "Web"},
                                {"values", QJsonArray{QJsonObject{{"name", "Description"}}}}}));
    const CliRun top
        = m_cli.Run({QStringLiteral("show"), safe, QStringLiteral("/"), QStringLiteral("--json")});
    // The top level has no name, so that key is missing, and its values are an empty array.
    QCOMPARE(top.out, bytes({{"kind", "top level"}, {"path", "/"}, {"values", QJsonArray()}}));
}

// Also makes the files that the rows use. The test finds the safe by its place in the arguments,
// so extra options such as --csv and -q have to stand after the paths.
void TestCliTerminal::weakNewPasswordsAreWarnedAbout_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("warning");

    const QString xml = m_cli.Path(QStringLiteral("plain.xml"));
    CliRunner::Write(xml, kEmptyWeb);
    const QString safe = m_cli.Path(QStringLiteral("new.cfl"));
    const QString existing = m_cli.MakeSafe(QStringLiteral("existing"), kEmptyWeb);
    const QString csv = m_cli.Path(QStringLiteral("cards.csv"));
    // A header line without any entry: this row is about the password, not about imported cards.
    CliRunner::Write(csv,
                     "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\","
                     "\"Icon\",\"Last Modified\",\"Created\"\n");
    const QString warned = QStringLiteral("coffrel-cli: warning: the new password is ");

    const QStringList import{QStringLiteral("import"), xml, safe};
    QTest::newRow("import, empty")
        << import << QByteArray("\n") << warned + "empty: anyone can open the safe\n";
    QTest::newRow("import, one character")
        << import << QByteArray("a\n")
        << warned + "very weak: it could be guessed in less than a second\n";
    QTest::newRow("import, a date") << import << QByteArray("20011990\n")
                                    << warned + "weak: it could be guessed in about 2 seconds\n";
    // An empty expectation means that nothing at all may be written to the error output, so a
    // strong password passes in silence.
    QTest::newRow("import, four words")
        << import << QByteArray("correct horse battery staple\n") << QString();
    QTest::newRow("import --csv, weak")
        << QStringList{QStringLiteral("import"), csv, safe, QStringLiteral("--csv")}
        << QByteArray("secret\n")
        << warned + "very weak: it could be guessed in less than a second\n";
    QTest::newRow("new, weak") << QStringList{QStringLiteral("new"), safe} << QByteArray("abc\n")
                               << warned + "very weak: it could be guessed in less than a second\n";
    // The two passwd rows work on the same safe and depend on their order: this one changes its
    // password from secret to qwertyuiop, which the next row gives as the old one.
    QTest::newRow("passwd, weak") << QStringList{QStringLiteral("passwd"), existing}
                                  << QByteArray("secret\nqwertyuiop\n")
                                  << warned + "weak: it could be guessed in less than a second\n";
    QTest::newRow("passwd, strong") << QStringList{QStringLiteral("passwd"), existing}
                                    << QByteArray("qwertyuiop\nWx7kPq2mZr\n") << QString();
    QTest::newRow("quiet leaves it out")
        << QStringList{QStringLiteral("import"), xml, safe, QStringLiteral("-q")}
        << QByteArray("\n") << QString();
}

void TestCliTerminal::weakNewPasswordsAreWarnedAbout()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, warning);
    // Several rows create this safe, and a file left by the row before would stand in their way.
    QFile::remove(m_cli.Path(QStringLiteral("new.cfl")));
    const CliRun run = m_cli.Run(arguments, input);
    QCOMPARE(run.error, warning);
    // The password is taken all the same: the safe opens with it.
    QCOMPARE(run.code, 0);
    // Picks the last line typed, which is the new password. For "secret\nqwertyuiop\n" the split
    // gives three parts and there are two line breaks, so index 1 is qwertyuiop. For "\n" index 0
    // is the empty password.
    const QByteArray password = input.split('\n').at(input.count('\n') - 1) + '\n';
    // For import the safe follows the source file and is at index 2; for new and passwd it is at
    // index 1.
    const CliRun listed = m_cli.Run(
        {QStringLiteral("ls"), arguments.at(arguments.at(0) == QStringLiteral("import") ? 2 : 1)},
        password);
    QCOMPARE(listed.code, 0);
}

QTEST_GUILESS_MAIN(TestCliTerminal)
#include "tst_CliTerminal.moc"
