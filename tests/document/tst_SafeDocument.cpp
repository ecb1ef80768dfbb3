/*
 * Checks how XML text becomes a document tree, how the tree can be changed through node handles
 * and how it is written back. One group of tests sorts malformed texts from well-formed ones;
 * another looks at what parsing does to white space, sections, comments and character references.
 * The round-trip tests read the written text twice, with the document's own parser and with Qt's
 * stream reader, so that an error shared by parser and writer does not go unseen. The remaining
 * tests remove, move, copy and replace nodes and check what handles and lists taken earlier still
 * show.
 */
#include "document/NodeHandle.h"
#include "document/NodeList.h"
#include "document/SafeDocument.h"

#include "DocumentTestSupport.h"

#include <QTest>
#include <QXmlStreamReader>

using DocumentTest::ParseOrFail;

namespace {

// Folds the result code and the text into one string, so a single QCOMPARE checks both. An
// attribute that is there but empty gives an empty string, while one that is missing gives
// "<absent>".
QString AttributeOf(const NodeHandle &node, const QString &name)
{
    QString text;
    if (node.Attribute(name, &text) != DomCode::Ok)
        return QStringLiteral("<absent>");
    return text;
}

// Reads the single <Value Name=...>text</Value> below the root with a strict XML 1.0
// reader, as another program opening the safe's text would.
struct StrictRead
{
    // Stays false until the whole text has been read without an error, so a result that was never
    // filled in does not pass for a good one.
    bool ok = false;
    QString name;
    QString text;
};

StrictRead ReadStrictly(const QString &xml)
{
    StrictRead read;
    QXmlStreamReader reader(xml);
    // atEnd() also becomes true after an error, so the loop ends for malformed text as well;
    // hasError() below tells the two cases apart.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Value")) {
            read.name = reader.attributes().value(QLatin1String("Name")).toString();
            // Reads on to the matching end tag and raises an error if a child element comes first,
            // so the value may hold text only.
            read.text = reader.readElementText();
        }
    }
    read.ok = !reader.hasError();
    return read;
}

} // namespace

// Each slot builds the documents it needs, and the class has no fields, so the tests do not depend
// on their order.
class TestSafeDocument : public QObject
{
    Q_OBJECT

private slots:
    void parsesWalletShape();
    void rejectsTextThatIsNoDocument_data();
    void rejectsTextThatIsNoDocument();
    void acceptsWellFormedMarkup_data();
    void acceptsWellFormedMarkup();
    void ignoresDeclarationOfUtf8Bytes();
    void keepsAmpersandsThatAreText();
    void keepsCommentsAndInstructionsOutOfSight();
    void writesCommentsAndInstructionsBack_data();
    void writesCommentsAndInstructionsBack();
    void keepsSingleSpaceValueAndDropsIndentation();
    void turnsCdataIntoText();
    void roundTripKeepsNamesAndValues_data();
    void roundTripKeepsNamesAndValues();
    void roundTripOfParsedTextIsStable();
    void removedNodesStayReadable();
    void removedNodeCanBeAppendedAgain();
    void newElementIsNotPartOfTheTextUntilAppended();
    void appendFromAnotherDocumentCopies();
    void refusesToMoveNodeIntoItsOwnSubtree();
    void setTextKeepsHandlesOfReplacedContent();
    void textJoinsAllDescendantText();
    void namesCompareExactly();
    void handleKeepsDocumentAlive();
    void childrenListIsASnapshot();
};

void TestSafeDocument::parsesWalletShape()
{
    const SafeDocument document = ParseOrFail(
        QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"A\" Descr=\"d\"/>"
                       "</Cards></Wallet>"));
    QVERIFY(!document.IsNull());
    QCOMPARE(document.RootNode().Name(), QStringLiteral("Wallet"));
    // The root has no parent node to show, although it belongs to a document, so a walk upwards
    // ends here with a null handle.
    QVERIFY(document.RootNode().Parent().IsNull());
    const NodeList children = document.RootChildren();
    QCOMPARE(children.Count(), 1);
    QCOMPARE(children.Item(0).Name(), QStringLiteral("Cards"));
    // A position past the end or below zero gives a null handle instead of failing, so code may
    // test the handle rather than the index.
    QVERIFY(children.Item(1).IsNull());
    QVERIFY(children.Item(-1).IsNull());
    const NodeHandle category = children.Item(0).FirstChild();
    QCOMPARE(AttributeOf(category, QStringLiteral("Name")), QStringLiteral("A"));
    QCOMPARE(AttributeOf(category, QStringLiteral("Descr")), QStringLiteral("d"));
    QString text;
    // A missing attribute is reported as Absent, not as Failed.
    QCOMPARE(category.Attribute(QStringLiteral("Missing"), &text), DomCode::Absent);
    // The two handles were obtained in different ways; they compare equal because they stand for
    // the same node.
    QCOMPARE(category.Parent(), children.Item(0));
}

void TestSafeDocument::rejectsTextThatIsNoDocument_data()
{
    QTest::addColumn<QString>("text");
    // Every row has to give the same answer in the test: the code Absent and a null document. The
    // rows differ only in what makes the text malformed.
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral("  \n");
    QTest::newRow("plain text") << QStringLiteral("Wallet");
    QTest::newRow("unclosed") << QStringLiteral("<Wallet><Cards></Cards>");
    QTest::newRow("mismatched end") << QStringLiteral("<Wallet></Cards>");
    QTest::newRow("two roots") << QStringLiteral("<Wallet/><Wallet/>");
    QTest::newRow("declaration only") << QStringLiteral("<?xml version=\"1.0\"?>");
    QTest::newRow("bad attribute") << QStringLiteral("<Wallet Version=1.0/>");
    // The second Name counts as a repetition even with another attribute between the two.
    QTest::newRow("repeated attribute")
        << QStringLiteral("<Wallet><Cards><Category Name=\"a\" Descr=\"\" Name=\"b\"/></Cards>"
                          "</Wallet>");
    // XML itself knows only amp, lt, gt, apos and quot. The name nbsp comes from HTML, so it is
    // unknown here.
    QTest::newRow("undeclared entity")
        << QStringLiteral("<Wallet><Cards><Category Name=\"&nbsp;\" Descr=\"\"/></Cards></Wallet>");
    // The text declares its entity correctly and is refused all the same, so a safe cannot hold
    // values that are defined in a doctype.
    QTest::newRow("entity of the doctype")
        << QStringLiteral("<!DOCTYPE Wallet [<!ENTITY pin \"1234\">]><Wallet><Cards><Card "
                          "Name=\"c\"><Value Name=\"PIN\">&pin;</Value></Card></Cards></Wallet>");
    // Leading zeros do not matter: "&#00;" stands for character 0, which XML 1.0 does not allow
    // even as a reference.
    QTest::newRow("reference to NUL")
        << QStringLiteral("<Wallet><Cards><Card Name=\"c\"><Value Name=\"a\">x&#00;y</Value>"
                          "</Card></Cards></Wallet>");
    QTest::newRow("reference to a control character")
        << QStringLiteral("<Wallet><Cards><Category Name=\"&#x1;\" Descr=\"\"/></Cards></Wallet>");
    // U+D800 is half of a surrogate pair and no character by itself.
    QTest::newRow("reference to a surrogate")
        << QStringLiteral("<Wallet><Value Name=\"a\">&#xD800;</Value></Wallet>");
    // One more than U+10FFFF, the last code point, which keepsAmpersandsThatAreText() reads
    // without complaint.
    QTest::newRow("reference beyond Unicode")
        << QStringLiteral("<Wallet><Value Name=\"a\">&#x110000;</Value></Wallet>");
    QTest::newRow("reference without digits") << QStringLiteral("<Wallet>&#;</Wallet>");
    // Each of these was once read with part of the text silently left out.
    QTest::newRow("text before the root") << QStringLiteral("x<Wallet/>");
    QTest::newRow("text after the root") << QStringLiteral("<Wallet/>x");
    QTest::newRow("text between comment and root") << QStringLiteral("<!--c-->x<Wallet/>");
    QTest::newRow("text after a trailing comment") << QStringLiteral("<Wallet/><!--c-->x \n");
    QTest::newRow("lone ampersand") << QStringLiteral("<Wallet>a & b</Wallet>");
    QTest::newRow("ampersand without semicolon") << QStringLiteral("<Wallet>&amp b</Wallet>");
    QTest::newRow("lone ampersand in an attribute")
        << QStringLiteral("<Wallet><Card Name=\"a & b\"/></Wallet>");
    // XML forbids this sequence in plain text, although a ">" alone is allowed there.
    QTest::newRow("end of CDATA in text") << QStringLiteral("<Wallet>a ]]> b</Wallet>");
    QTest::newRow("raw control character")
        << QStringLiteral("<Wallet><Value Name=\"a\">x\u0003y</Value></Wallet>");
    QTest::newRow("raw control character in a name")
        << QStringLiteral("<Wallet><Card Name=\"\u0001\"/></Wallet>");
    QTest::newRow("raw non-character") << QStringLiteral("<Wallet>\uFFFE</Wallet>");
    // The first "]]>" closes the section properly. The "b" after it is plain text again, where the
    // second "]]>" is not allowed.
    QTest::newRow("end of CDATA after a section")
        << QStringLiteral("<Wallet><![CDATA[a]]>b]]></Wallet>");
    QTest::newRow("less-than in an attribute") << QStringLiteral("<W a=\"<\"/>");
    QTest::newRow("less-than in a single-quoted attribute")
        << QStringLiteral("<Wallet><Card Name='a<b'/></Wallet>");
    // A declaration is allowed only at the very start; a single space before it is enough to make
    // the text malformed.
    QTest::newRow("declaration after white space")
        << QStringLiteral(" <?xml version=\"1.0\"?><Wallet/>");
    QTest::newRow("declaration after a comment") << QStringLiteral("<!--c--><?xml?><Wallet/>");
    // The target is in capitals here: XML reserves the name "xml" in any mix of case, so this
    // cannot pass as an ordinary instruction.
    QTest::newRow("declaration after the root") << QStringLiteral("<Wallet/><?XML version='1'?>");
}

// Markup that looks near what is refused and is well-formed XML.
void TestSafeDocument::acceptsWellFormedMarkup_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("declaration first") << QStringLiteral("<?xml version=\"1.0\"?><Wallet/>");
    QTest::newRow("greater-than in an attribute")
        << QStringLiteral("<Wallet><Card Name=\"a>b\"/></Wallet>");
    // The "<" is harmless in these three places: a comment and a section take it literally, and
    // "&lt;" is the proper way to write it in an attribute.
    QTest::newRow("less-than in a comment, a section and a reference")
        << QStringLiteral("<!-- a<b --><Wallet Name=\"&lt;\"><![CDATA[<]]></Wallet>");
    // Only the exact target "xml" makes a declaration. A longer name that begins with it is an
    // ordinary instruction and may follow a comment.
    QTest::newRow("an instruction named like the declaration")
        << QStringLiteral("<!--c--><?xml-stylesheet href=\"a\"?><Wallet/>");
    // A value ends only at the kind of quote that opened it, so the other kind can stand inside
    // unescaped.
    QTest::newRow("quotes of the other kind in a value")
        << QStringLiteral("<Wallet><Card Name='say \"hi\"' Descr=\"it's\"/></Wallet>");
}

void TestSafeDocument::acceptsWellFormedMarkup()
{
    QFETCH(QString, text);
    SafeDocument document;
    QCOMPARE(SafeDocument::Parse(text, &document), DomCode::Ok);
}

void TestSafeDocument::rejectsTextThatIsNoDocument()
{
    QFETCH(QString, text);
    // The target starts with a valid document, so the checks below show that a refused text clears
    // it. A caller that wants to keep its old document must parse into another one.
    SafeDocument document = ParseOrFail(QStringLiteral("<Old/>"));
    QCOMPARE(SafeDocument::Parse(text, &document), DomCode::Absent);
    QVERIFY(document.IsNull());
    QVERIFY(document.RootNode().IsNull());
    QVERIFY(document.XmlText().isEmpty());
}

void TestSafeDocument::keepsAmpersandsThatAreText()
{
    // References are resolved once and the result is not read again: "&amp;a;" becomes "&a;",
    // which is then text and not an entity. In the comment and in the section "&note;", "&d;" and
    // "&#0;" are no references at all, so they neither count as undeclared nor as forbidden.
    const SafeDocument document
        = ParseOrFail(QStringLiteral("<!-- &note; &#0; --><Wallet><Value Name=\"&amp;a;\">&amp;b;"
                                     "&#38;c;<![CDATA[&d;&#0;]]>&#x10FFFF;&#9;</Value></Wallet>"));
    const NodeHandle value = document.RootNode().FirstChild();
    QCOMPARE(AttributeOf(value, QStringLiteral("Name")), QStringLiteral("&a;"));
    // U+10FFFF needs two UTF-16 units, hence the conversion from UCS-4. The tab comes from "&#9;"
    // at the end of the value.
    QCOMPARE(value.Text(), QStringLiteral("&b;&c;&d;&#0;") + QString::fromUcs4(U"\U0010FFFF\t"));
}

// A comment someone wrote into a safe comes back at the next save, where it was; no view
// sees it as a category or a value.
// A comment or an instruction reads its text literally: a reference to a control character,
// which the text around it would need mended, is its own text there and goes back as it
// came, in the root and beside it. (Its line ends are read as line feeds, as in all XML.)
void TestSafeDocument::writesCommentsAndInstructionsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("control reference in a comment")
        << QStringLiteral("<Wallet><Cards><!-- &#01; &#13; --></Cards></Wallet>");
    QTest::newRow("control reference in an instruction")
        << QStringLiteral("<Wallet><?app &#02;?><Cards/></Wallet>");
    QTest::newRow("references in a comment beside the root")
        << QStringLiteral("<!-- &#07; &#xFFFF; --><Wallet><Cards/></Wallet>");
}

void TestSafeDocument::writesCommentsAndInstructionsBack()
{
    QFETCH(QString, text);
    const SafeDocument document = ParseOrFail(text);
    // The output is compared with the input itself, so the rows must already be in the writer's
    // form: no indentation, and "<Cards/>" for an element without content.
    QCOMPARE(document.XmlText(), text);
}

void TestSafeDocument::keepsCommentsAndInstructionsOutOfSight()
{
    // Comments and instructions stand at each level: before and after the root, beside a category
    // and beside a value. The text has no indentation, since white space between elements would
    // not come back.
    const QString text = QStringLiteral(
        "<!-- made by hand --><?app keep?><Wallet><Cards><!-- before --><Category Name=\"A\" "
        "Descr=\"\"><Card Name=\"c\"><?note x?><Value Name=\"v\">1</Value><!-- \u00E9 "
        "--></Card></Category></Cards></Wallet><!-- after -->");
    const SafeDocument document = ParseOrFail(text);
    QCOMPARE(document.XmlText(), text);
    const NodeList cards = document.RootNode().FirstChild().Children();
    // Cards holds a comment and a category, but only the category is listed. FirstChild() below
    // passes over the instruction in the card in the same way.
    QCOMPARE(cards.Count(), 1);
    QCOMPARE(AttributeOf(cards.Item(0), QStringLiteral("Name")), QStringLiteral("A"));
    const NodeHandle card = cards.Item(0).FirstChild();
    QCOMPARE(card.Children().Count(), 1);
    QCOMPARE(card.FirstChild().Name(), QStringLiteral("Value"));
    // The comment behind the value adds nothing to the joined text of the card.
    QCOMPARE(card.Text(), QStringLiteral("1"));
}

void TestSafeDocument::ignoresDeclarationOfUtf8Bytes()
{
    // The bytes are UTF-8 although the declaration names another encoding. If the declaration were
    // followed, the two bytes C3 A9 would turn into two characters instead of one "é".
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                            "<Wallet><Value Name=\"\xC3\xA9\">\xE2\x82\xAC</Value></Wallet>";
    SafeDocument document;
    QCOMPARE(SafeDocument::ParseUtf8(utf8, &document), DomCode::Ok);
    const NodeHandle value = document.RootNode().FirstChild();
    QCOMPARE(AttributeOf(value, QStringLiteral("Name")), QStringLiteral("\u00E9"));
    QCOMPARE(value.Text(), QStringLiteral("\u20AC"));
    // The declaration and the line feed behind it are not written back, so no wrong encoding name
    // gets into the saved bytes.
    QCOMPARE(document.XmlUtf8(),
             QByteArray("<Wallet><Value Name=\"\xC3\xA9\">\xE2\x82\xAC</Value></Wallet>"));
}

void TestSafeDocument::keepsSingleSpaceValueAndDropsIndentation()
{
    const SafeDocument document = ParseOrFail(QStringLiteral(
        "<Wallet>\n  <Cards>\n    <Card Name=\"c\">\n      <Value Name=\"a\"> "
        "</Value>\n      <Value Name=\"b\"/>\n    </Card>\n  </Cards>\n</Wallet>\n"));
    // The line breaks and blanks around the child elements are gone, while the single space that
    // is the whole content of value "a" stays, because it may be what the user entered.
    QCOMPARE(document.XmlText(),
             QStringLiteral("<Wallet><Cards><Card Name=\"c\"><Value Name=\"a\"> </Value>"
                            "<Value Name=\"b\"/></Card></Cards></Wallet>"));
    const NodeHandle card = document.RootNode().FirstChild().FirstChild();
    QCOMPARE(card.Children().Count(), 2);
    QCOMPARE(card.Children().Item(0).Text(), QStringLiteral(" "));
    // QCOMPARE treats a null and an empty string as equal, so this asks only that there is no
    // text.
    QCOMPARE(card.Children().Item(1).Text(), QString());
}

void TestSafeDocument::turnsCdataIntoText()
{
    const SafeDocument document
        = ParseOrFail(QStringLiteral("<Wallet><Value Name=\"n\"><![CDATA[a<b&\u20AC]]>c</Value>"
                                     "</Wallet>"));
    const NodeHandle value = document.RootNode().FirstChild();
    QCOMPARE(value.Text(), QStringLiteral("a<b&\u20ACc"));
    // The section is not restored. Its "<" and "&" are written as references instead, which read
    // back as the same text.
    QCOMPARE(document.XmlText(),
             QStringLiteral("<Wallet><Value Name=\"n\">a&lt;b&amp;\u20ACc</Value></Wallet>"));

    // Text beside the sections joins them in one text, as the saved safe reads back.
    const SafeDocument mixed = ParseOrFail(
        QStringLiteral("<Wallet><Value Name=\"n\">5<![CDATA[x]]>y<![CDATA[z]]></Value></Wallet>"));
    const NodeHandle joined = mixed.RootNode().FirstChild();
    // Four pieces, "5", "x", "y" and "z", have become one text node, so code that reads only the
    // first child gets the whole value.
    QCOMPARE(joined.Children().Count(), 1);
    QCOMPARE(joined.Text(), QStringLiteral("5xyz"));

    // An empty section is no text at all: the value reads as the saved safe will.
    const SafeDocument empty
        = ParseOrFail(QStringLiteral("<Wallet><Value Name=\"n\"><![CDATA[]]></Value></Wallet>"));
    // No empty text node is left behind, which is why the element can be written in its short
    // form.
    QCOMPARE(empty.RootNode().FirstChild().Children().Count(), 0);
    QCOMPARE(empty.XmlText(), QStringLiteral("<Wallet><Value Name=\"n\"/></Wallet>"));
}

void TestSafeDocument::roundTripKeepsNamesAndValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A null string stands for "the same as the text"; the test fills it in. Only rows whose
    // characters are replaced name a result of their own.
    const QString same;
    QTest::newRow("plain") << QStringLiteral("Login") << same;
    QTest::newRow("empty") << QString() << same;
    QTest::newRow("single space") << QStringLiteral(" ") << same;
    QTest::newRow("surrounding blanks") << QStringLiteral("  a b  ") << same;
    // An XML reader turns a raw tab in an attribute into a space, so the tab survives in the name
    // only if it is written as a reference.
    QTest::newRow("tab") << QStringLiteral("a\tb\t") << same;
    QTest::newRow("line feed") << QStringLiteral("a\nb\n") << same;
    // A raw carriage return would be read as a line feed, and a raw CR LF pair as a single one.
    // Both rows therefore need the carriage return written as a reference.
    QTest::newRow("carriage return") << QStringLiteral("a\rb\r") << same;
    QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n") << same;
    QTest::newRow("markup") << QStringLiteral("<a href=\"x\">'&amp;'</a> > &") << same;
    // This text only looks like references. Its ampersands must be escaped on writing, or reading
    // would turn "&#x41;" into "A".
    QTest::newRow("references") << QStringLiteral("&#01; &#x41; &#13;") << same;
    QTest::newRow("non-ascii") << QStringLiteral("\u00E9\u00DF\u20AC\u0416\u4E2D") << same;
    // The key sign is a surrogate pair in a QString; the two halves must not be taken for invalid
    // characters.
    QTest::newRow("beyond bmp") << QStringLiteral("\U0001F511 key") << same;
    // Read from UTF-8, a leading U+FEFF is no byte order mark to drop: it is the text's own.
    QTest::newRow("byte order mark first") << QStringLiteral("\uFEFFa") << same;
    QTest::newRow("only a byte order mark") << QStringLiteral("\uFEFF") << same;
    QTest::newRow("two byte order marks") << QStringLiteral("\uFEFF\uFEFFx\uFEFF") << same;
    // XML 1.0 cannot hold these characters in any form, so each becomes one U+FFFD. The length and
    // the characters around them stay as they were, and the saved text can be opened again.
    QTest::newRow("control characters")
        << QStringLiteral("a\u0001b\u001Fc\u0008") << QStringLiteral("a\uFFFDb\uFFFDc\uFFFD");
    QTest::newRow("non-characters")
        << QStringLiteral("x\uFFFEy\uFFFF") << QStringLiteral("x\uFFFDy\uFFFD");
}

void TestSafeDocument::roundTripKeepsNamesAndValues()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The check is for null and not for empty, because an empty result could be a real
    // expectation.
    if (expected.isNull())
        expected = text;
    SafeDocument document = ParseOrFail(QStringLiteral("<Wallet/>"));
    // The value is built through the handles instead of being parsed, so the text reaches the tree
    // without passing through any markup. The same text is used as attribute and as content
    // because XML treats white space differently in the two.
    NodeHandle value = document.NewElement(QStringLiteral("Value"));
    QCOMPARE(value.SetAttribute(QStringLiteral("Name"), text), DomCode::Ok);
    QCOMPARE(value.SetText(text), DomCode::Ok);
    QVERIFY(!document.RootNode().AppendChild(value).IsNull());

    const QString xml = document.XmlText();
    // The two ways of writing must agree, so that it does not matter which one a caller saves.
    QCOMPARE(QString::fromUtf8(document.XmlUtf8()), xml);
    const StrictRead strict = ReadStrictly(xml);
    QVERIFY2(strict.ok, qPrintable(xml));
    QCOMPARE(strict.name, expected);
    QCOMPARE(strict.text, expected);

    const SafeDocument reread = ParseOrFail(xml);
    const NodeHandle rereadValue = reread.RootNode().FirstChild();
    QCOMPARE(AttributeOf(rereadValue, QStringLiteral("Name")), expected);
    QCOMPARE(rereadValue.Text(), expected);
    if (expected == text)
        QCOMPARE(reread.XmlText(), xml);
}

void TestSafeDocument::roundTripOfParsedTextIsStable()
{
    // The input is deliberately not in the writer's form: it has an empty element with an end tag
    // and references that need not be references. Therefore the second output is compared with the
    // first and not with this text.
    const QString original = QStringLiteral(
        "<Wallet Version=\"1.0\"><Cards><Category Name=\"a&amp;b\" Descr=\"&quot;q&quot;\">"
        "<Card Name=\"&lt;c&gt;\"><Value Name=\"t&#9;ab\">l1&#13;&#10;l2&#10;</Value>"
        "<Value Name=\"e\"></Value><Value Name=\"&#x20AC;\">&#x1F511;</Value></Card>"
        "</Category></Cards></Wallet>");
    const SafeDocument document = ParseOrFail(original);
    const QString once = document.XmlText();
    const SafeDocument again = ParseOrFail(once);
    QCOMPARE(again.XmlText(), once);
    const NodeHandle card = again.RootNode().FirstChild().FirstChild().FirstChild();
    QCOMPARE(AttributeOf(card, QStringLiteral("Name")), QStringLiteral("<c>"));
    QCOMPARE(AttributeOf(card.FirstChild(), QStringLiteral("Name")), QStringLiteral("t\tab"));
    // "&#13;&#10;" is a carriage return and a line feed given as references, so line end handling
    // must not merge them, neither in the first reading nor in the second.
    QCOMPARE(card.FirstChild().Text(), QStringLiteral("l1\r\nl2\n"));
    QCOMPARE(card.Children().Item(2).Text(), QStringLiteral("\U0001F511"));
    // The text has three Value elements, and each overwrites the one before in StrictRead, so only
    // the ok flag is of use here.
    QVERIFY(ReadStrictly(once).ok);
}

void TestSafeDocument::removedNodesStayReadable()
{
    SafeDocument document = ParseOrFail(QStringLiteral(
        "<Wallet><Cards><Category Name=\"Mail\"><Card Name=\"Home\"><Value Name=\"Password\">"
        "secret</Value></Card></Category><Category Name=\"Bank\"/></Cards></Wallet>"));
    NodeHandle cards = document.RootNode().FirstChild();
    // These handles are taken before the removal, since the nodes can no longer be reached from
    // the root afterwards.
    const NodeHandle category = cards.FirstChild();
    const NodeHandle card = category.FirstChild();
    const NodeHandle value = card.FirstChild();

    QCOMPARE(cards.RemoveChild(category), DomCode::Ok);
    // By now the category is no child of Cards, so a second removal reports Failed and leaves the
    // document as it is.
    QCOMPARE(cards.RemoveChild(category), DomCode::Failed);
    QCOMPARE(document.XmlText(),
             QStringLiteral("<Wallet><Cards><Category Name=\"Bank\"/></Cards></Wallet>"));
    // Only the link to the former parent is cut. Below the category the tree stays whole, so the
    // card still finds its parent and the value its text.
    QVERIFY(category.Parent().IsNull());
    QCOMPARE(AttributeOf(category, QStringLiteral("Name")), QStringLiteral("Mail"));
    QCOMPARE(AttributeOf(card, QStringLiteral("Name")), QStringLiteral("Home"));
    QCOMPARE(card.Parent(), category);
    QCOMPARE(value.Text(), QStringLiteral("secret"));
    // XmlText() of a handle writes just that node and what is below it, whether or not it is part
    // of the document.
    QCOMPARE(value.XmlText(), QStringLiteral("<Value Name=\"Password\">secret</Value>"));
    QCOMPARE(cards.Children().Count(), 1);
}

void TestSafeDocument::removedNodeCanBeAppendedAgain()
{
    SafeDocument document = ParseOrFail(QStringLiteral("<Wallet><Cards><A/><B/></Cards></Wallet>"));
    NodeHandle cards = document.RootNode().FirstChild();
    const NodeHandle first = cards.FirstChild();
    QCOMPARE(cards.RemoveChild(first), DomCode::Ok);
    // Within one document the node itself is moved, so the returned handle equals the one passed
    // in. It goes to the end, which turns A, B into B, A.
    QCOMPARE(cards.AppendChild(first), first);
    QCOMPARE(document.XmlText(), QStringLiteral("<Wallet><Cards><B/><A/></Cards></Wallet>"));
    QCOMPARE(first.Parent(), cards);
}

void TestSafeDocument::newElementIsNotPartOfTheTextUntilAppended()
{
    SafeDocument document = ParseOrFail(QStringLiteral("<Wallet/>"));
    NodeHandle element = document.NewElement(QStringLiteral("Category"));
    QVERIFY(element.IsElement());
    QVERIFY(element.Parent().IsNull());
    // The element belongs to the document from the start but has no place in its tree yet, so a
    // caller that forgets to append it loses it on saving.
    QCOMPARE(document.XmlText(), QStringLiteral("<Wallet/>"));
    QVERIFY(!document.RootNode().AppendChild(element).IsNull());
    QCOMPARE(document.XmlText(), QStringLiteral("<Wallet><Category/></Wallet>"));
    // Without a document there is nothing to own an element, so the result is a null handle.
    QVERIFY(SafeDocument().NewElement(QStringLiteral("Category")).IsNull());
}

void TestSafeDocument::appendFromAnotherDocumentCopies()
{
    SafeDocument target = ParseOrFail(QStringLiteral("<Wallet><Cards/></Wallet>"));
    NodeHandle cards = target.RootNode().FirstChild();
    NodeHandle appended;
    {
        // The source lives only in this block. The checks after it show that the copy does not
        // need the other document.
        const SafeDocument source
            = ParseOrFail(QStringLiteral("<Category Name=\"c\"><Card Name=\"k\"/></Category>"));
        appended = cards.AppendChild(source.RootNode());
        QVERIFY(!appended.IsNull());
        // Unlike a move within one document, this gives a new node, so a caller has to go on with
        // the returned handle and not with the one it passed in.
        QVERIFY(!(appended == source.RootNode()));
        QCOMPARE(source.XmlText(),
                 QStringLiteral("<Category Name=\"c\"><Card Name=\"k\"/></Category>"));
    }
    QCOMPARE(appended.Parent(), cards);
    // The copy belongs to the target, including the card below it, as the written text shows.
    QCOMPARE(appended.Document(), cards.Document());
    QCOMPARE(target.XmlText(), QStringLiteral("<Wallet><Cards><Category Name=\"c\"><Card "
                                              "Name=\"k\"/></Category></Cards></Wallet>"));
}

void TestSafeDocument::refusesToMoveNodeIntoItsOwnSubtree()
{
    SafeDocument document
        = ParseOrFail(QStringLiteral("<Wallet><Cards><A><B/></A></Cards></Wallet>"));
    const QString before = document.XmlText();
    NodeHandle a = document.RootNode().FirstChild().FirstChild();
    NodeHandle b = a.FirstChild();
    // Moving a node below itself would cut the subtree off from the root and close it into a ring.
    // The lines below try the node itself and its topmost ancestor, then a null handle on either
    // side.
    QVERIFY(b.AppendChild(a).IsNull());
    QVERIFY(a.AppendChild(a).IsNull());
    QVERIFY(b.AppendChild(document.RootNode()).IsNull());
    QVERIFY(NodeHandle().AppendChild(a).IsNull());
    QVERIFY(a.AppendChild(NodeHandle()).IsNull());
    // The refusal must come before the node is taken from its old place, or the failed calls would
    // have changed the text.
    QCOMPARE(document.XmlText(), before);
}

void TestSafeDocument::setTextKeepsHandlesOfReplacedContent()
{
    SafeDocument document
        = ParseOrFail(QStringLiteral("<Wallet><Category><Card Name=\"k\"/>x</Category></Wallet>"));
    NodeHandle category = document.RootNode().FirstChild();
    // The category holds this card and the text "x". SetText() replaces both, but a handle to the
    // card remains usable.
    const NodeHandle card = category.FirstChild();
    QCOMPARE(category.SetText(QStringLiteral("only")), DomCode::Ok);
    QCOMPARE(document.XmlText(), QStringLiteral("<Wallet><Category>only</Category></Wallet>"));
    QCOMPARE(AttributeOf(card, QStringLiteral("Name")), QStringLiteral("k"));
    // The card is taken out of the tree like a removed node: it has no parent any more, yet its
    // attributes can be read.
    QVERIFY(card.Parent().IsNull());
    // An empty text removes the former content instead of leaving it in place.
    QCOMPARE(category.SetText(QString()), DomCode::Ok);
    QCOMPARE(category.Text(), QString());
}

void TestSafeDocument::textJoinsAllDescendantText()
{
    const SafeDocument document
        = ParseOrFail(QStringLiteral("<Wallet>a<B>b<C>c</C></B><D/>d</Wallet>"));
    // The pieces are joined in document order over all levels, and the empty D adds nothing.
    QCOMPARE(document.RootNode().Text(), QStringLiteral("abcd"));
    // The first child here is the text node "a" and not the element B, so code that looks for
    // elements must check what kind of node it got.
    QCOMPARE(document.RootNode().FirstChild().Text(), QStringLiteral("a"));
}

void TestSafeDocument::namesCompareExactly()
{
    const SafeDocument document = ParseOrFail(QStringLiteral("<Card><\u00C9l/></Card>"));
    QVERIFY(document.RootNode().HasName(QStringLiteral("Card")));
    QVERIFY(!document.RootNode().HasName(QStringLiteral("card")));
    // Nothing is trimmed, so a trailing blank makes another name.
    QVERIFY(!document.RootNode().HasName(QStringLiteral("Card ")));
    QVERIFY(document.RootNode().FirstChild().HasName(QStringLiteral("\u00C9l")));
    // Case counts for letters outside ASCII as well: "É" and "é" are different names.
    QVERIFY(!document.RootNode().FirstChild().HasName(QStringLiteral("\u00E9l")));
}

void TestSafeDocument::handleKeepsDocumentAlive()
{
    NodeHandle card;
    {
        // The SafeDocument object ends with this block, so from then on only the handle holds on
        // to the tree.
        const SafeDocument document
            = ParseOrFail(QStringLiteral("<Wallet><Card Name=\"kept\"/></Wallet>"));
        card = document.RootNode().FirstChild();
    }
    QCOMPARE(AttributeOf(card, QStringLiteral("Name")), QStringLiteral("kept"));
    // Owning() leads from a handle back to the whole document, so the text begins at the root and
    // not at the card.
    QCOMPARE(SafeDocument::Owning(card).XmlText(),
             QStringLiteral("<Wallet><Card Name=\"kept\"/></Wallet>"));
}

void TestSafeDocument::childrenListIsASnapshot()
{
    SafeDocument document = ParseOrFail(QStringLiteral("<Wallet><A/><B/><C/></Wallet>"));
    NodeHandle root = document.RootNode();
    const NodeList children = root.Children();
    // The list was taken before the removal and is not updated by it. Positions therefore do not
    // shift: B stays item 1, and a loop can remove children while it goes through such a list by
    // index. Only a new call of Children() shows the two that are left.
    QCOMPARE(root.RemoveChild(children.Item(0)), DomCode::Ok);
    QCOMPARE(children.Count(), 3);
    QCOMPARE(children.Item(1).Name(), QStringLiteral("B"));
    QCOMPARE(root.Children().Count(), 2);
}

// Supplies a main() without a GUI application; the moc output is included after it because the
// test class has no header of its own.
QTEST_GUILESS_MAIN(TestSafeDocument)
#include "tst_SafeDocument.moc"
