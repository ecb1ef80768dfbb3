/*
 * Checks the helpers that read, search and build the nodes of a safe. Most tests parse a small XML
 * text with ParseOrFail, take a handle from the document and compare what a helper returns with
 * the expected value, or compare the whole document's XML after a change. Two rules run through
 * the cases: element names, attribute names and the names of values are matched with their exact
 * case, and null handles or empty documents give a defined result instead of a crash. Where
 * several values share a name, the first one counts.
 */
#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include "DocumentTestSupport.h"

#include <QTest>

using DocumentTest::ParseOrFail;

namespace {

// A card element parsed from its values' XML.
NodeHandle CardWith(const QString &values, SafeDocument *keep)
{
    *keep = ParseOrFail(QStringLiteral("<Card Name=\"c\">") + values + QStringLiteral("</Card>"));
    // The document is handed back through keep, so the caller holds it for as long as it works
    // with the card.
    return keep->RootNode();
}

// Finds a node by identity, not by equal content, so twins such as two empty Cards elements are
// told apart; -1 means it is not in the list.
int IndexOf(const NodeList &list, const NodeHandle &node)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Item(i) == node)
            return i;
    }
    return -1;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row;
// the column names there must match those given to QFETCH.
class TestDocumentAccess : public QObject
{
    Q_OBJECT

private slots:
    void readsAttributesWithTheirCodes();
    void writesAttributes();
    void findsChildElement_data();
    void findsChildElement();
    void tellsCardsFromCategories_data();
    void tellsCardsFromCategories();
    void decidesWhetherPasswordIsActual_data();
    void decidesWhetherPasswordIsActual();
    void findsCardsElement_data();
    void findsCardsElement();
    void makesNewCategoriesAndValues();
    void countsElementDepth_data();
    void countsElementDepth();
    void readsNamesDescriptionsAndValues_data();
    void readsNamesDescriptionsAndValues();
};

void TestDocumentAccess::readsAttributesWithTheirCodes()
{
    const SafeDocument document
        = ParseOrFail(QStringLiteral("<Category Name=\"Mail\" Descr=\"\">text</Category>"));
    const NodeHandle category = document.RootNode();

    const AttributeText name = GetAttributeText(category, Schema::kNameAttribute);
    QCOMPARE(name.code, DomCode::Ok);
    QCOMPARE(name.text, QStringLiteral("Mail"));
    // An attribute that is present but empty is Ok with empty text; the code, not the text, tells
    // it from an absent one.
    const AttributeText empty = GetAttributeText(category, Schema::kDescriptionAttribute);
    QCOMPARE(empty.code, DomCode::Ok);
    QVERIFY(empty.text.isEmpty());
    // The element has "Name", but "name" in lower case is Absent.
    QCOMPARE(GetAttributeText(category, QStringLiteral("name")).code, DomCode::Absent);
    // The first child is the text node, which can have no attributes: that is Failed rather than
    // Absent, and so is a null handle.
    QCOMPARE(GetAttributeText(category.FirstChild(), Schema::kNameAttribute).code, DomCode::Failed);
    QCOMPARE(GetAttributeText(NodeHandle(), Schema::kNameAttribute).code, DomCode::Failed);
}

void TestDocumentAccess::writesAttributes()
{
    // Name exists and Descr does not, so the two writes below cover replacing an attribute and
    // adding one.
    SafeDocument document = ParseOrFail(QStringLiteral("<Category Name=\"Old\">t</Category>"));
    const NodeHandle category = document.RootNode();
    QCOMPARE(SetAttributeText(category, Schema::kNameAttribute, QStringLiteral("New")),
             DomCode::Ok);
    QCOMPARE(SetAttributeText(category, Schema::kDescriptionAttribute, QStringLiteral("D")),
             DomCode::Ok);
    // The text child survives both writes, and the added attribute follows the existing one.
    QCOMPARE(document.XmlText(), QStringLiteral("<Category Name=\"New\" Descr=\"D\">t</Category>"));
    // Text nodes and null handles refuse the write and report it through the code.
    QCOMPARE(SetAttributeText(category.FirstChild(), Schema::kNameAttribute, QStringLiteral("x")),
             DomCode::Failed);
    QCOMPARE(SetAttributeText(NodeHandle(), Schema::kNameAttribute, QStringLiteral("x")),
             DomCode::Failed);
}

void TestDocumentAccess::findsChildElement_data()
{
    QTest::addColumn<QString>("children");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute"); // empty: search by element name alone
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected"); // index among the children, -1 for none

    const QString twoCards = QStringLiteral("<Category/><Cards/><Cards/>");
    // The unused attribute is left empty here, which the test turns into a search by element name
    // alone.
    QTest::newRow("empty list") << QString() << "Cards" << QString() << QString() << -1;
    QTest::newRow("first by name") << twoCards << "Cards" << QString() << QString() << 1;
    QTest::newRow("name differs in case") << twoCards << "cards" << QString() << QString() << -1;
    // The text "x" is child 0, so Cards is found at 1: other nodes take up a position but do not
    // match.
    QTest::newRow("text between elements")
        << QStringLiteral("x<Cards/>") << "Cards" << QString() << QString() << 1;

    // Positions: 0 has no Name, 1 is "password", 2 is "Login", 3 and 4 are both "Password".
    const QString values
        = QStringLiteral("<Value/><Value Name=\"password\">a</Value><Value Name=\"Login\">b</Value>"
                         "<Value Name=\"Password\">c</Value><Value Name=\"Password\">d</Value>");
    // The element without a Name at 0 must not end the search, which goes on past 1 to the match
    // at 2.
    QTest::newRow("absent attribute moves on") << values << "Value"
                                               << "Name"
                                               << "Login" << 2;
    // Skips "password" at 1 because of its case and stops at 3, the first of the two equal names.
    QTest::newRow("value compared exactly") << values << "Value"
                                            << "Name"
                                            << "Password" << 3;
    QTest::newRow("lower case value name") << values << "Value"
                                           << "Name"
                                           << "password" << 1;
    QTest::newRow("no such value") << values << "Value"
                                   << "Name"
                                   << "PIN" << -1;
    QTest::newRow("other element name") << QStringLiteral("<value Name=\"Password\"/>") << "Value"
                                        << "Name"
                                        << "Password" << -1;
    // An empty wanted value is a real condition, not a wildcard: "x" at 0 is passed over and the
    // empty Name at 1 matches.
    QTest::newRow("empty wanted value")
        << QStringLiteral("<Value Name=\"x\"/><Value Name=\"\"/>") << "Value"
        << "Name"
        << "" << 1;
}

void TestDocumentAccess::findsChildElement()
{
    QFETCH(QString, children);
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(int, expected);
    const SafeDocument document
        = ParseOrFail(QStringLiteral("<Root>") + children + QStringLiteral("</Root>"));
    const NodeList list = document.RootChildren();
    // QString() in a row stands for no attribute, which FindChildElement expects as nullopt; an
    // empty value is passed on as it is.
    const std::optional<QString> attributeName
        = attribute.isEmpty() ? std::nullopt : std::optional<QString>(attribute);
    const NodeHandle found = FindChildElement(list, element, attributeName, value);
    QCOMPARE(IndexOf(list, found), expected);
    // The search reports a miss as a null handle, so the two checks must agree in each row.
    QCOMPARE(found.IsNull(), expected < 0);
}

void TestDocumentAccess::tellsCardsFromCategories_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("card");
    QTest::newRow("Card") << QStringLiteral("<Card/>") << true;
    QTest::newRow("card in lower case") << QStringLiteral("<card/>") << false;
    // Rules out matching by prefix: "Cards" begins with "Card" but is not a card.
    QTest::newRow("Cards") << QStringLiteral("<Cards/>") << false;
    QTest::newRow("Category") << QStringLiteral("<Category/>") << false;
}

void TestDocumentAccess::tellsCardsFromCategories()
{
    QFETCH(QString, xml);
    QFETCH(bool, card);
    QCOMPARE(IsCard(ParseOrFail(xml).RootNode()), card);
    QVERIFY(!IsCard(NodeHandle()));
}

// The expected flag is negative: true means not actual. Just the text "Yes", in any mix of ASCII
// case, makes it false; an absent, empty or different text leaves it true.
void TestDocumentAccess::decidesWhetherPasswordIsActual_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("notActual");
    QTest::newRow("no value") << QString() << true;
    QTest::newRow("Yes") << QStringLiteral("<Value Name=\"ActualPassword\">Yes</Value>") << false;
    QTest::newRow("yes") << QStringLiteral("<Value Name=\"ActualPassword\">yes</Value>") << false;
    QTest::newRow("YES") << QStringLiteral("<Value Name=\"ActualPassword\">YES</Value>") << false;
    QTest::newRow("No") << QStringLiteral("<Value Name=\"ActualPassword\">No</Value>") << true;
    QTest::newRow("Y") << QStringLiteral("<Value Name=\"ActualPassword\">Y</Value>") << true;
    // The text is compared untrimmed, so a trailing blank is enough to make it differ.
    QTest::newRow("Yes with blank")
        << QStringLiteral("<Value Name=\"ActualPassword\">Yes </Value>") << true;
    // U+017F, the long s, equals "s" under Unicode case folding; expecting true here demands a
    // comparison that folds ASCII letters alone.
    QTest::newRow("long s") << QStringLiteral("<Value Name=\"ActualPassword\">ye\u017F</Value>")
                            << true;
    QTest::newRow("empty value") << QStringLiteral("<Value Name=\"ActualPassword\"/>") << true;
    // Case is ignored in the value's text but not in its name, so this counts as no value at all.
    QTest::newRow("name in lower case")
        << QStringLiteral("<Value Name=\"actualpassword\">Yes</Value>") << true;
    // The second value is not consulted, even when the first one says "No" and it says "Yes".
    QTest::newRow("first of two decides")
        << QStringLiteral("<Value Name=\"ActualPassword\">No</Value>"
                          "<Value Name=\"ActualPassword\">Yes</Value>")
        << true;
    QTest::newRow("first of two, actual")
        << QStringLiteral("<Value Name=\"ActualPassword\">Yes</Value>"
                          "<Value Name=\"ActualPassword\">No</Value>")
        << false;
}

void TestDocumentAccess::decidesWhetherPasswordIsActual()
{
    QFETCH(QString, values);
    QFETCH(bool, notActual);
    SafeDocument document;
    QCOMPARE(IsPasswordNotActual(CardWith(values, &document)), notActual);
    // A null handle gives false, although a card without the value gives true: with no card there
    // is nothing to flag.
    QVERIFY(!IsPasswordNotActual(NodeHandle()));
}

void TestDocumentAccess::findsCardsElement_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("found");
    QTest::newRow("empty safe") << Schema::kEmptySafeText << true;
    // Cards need not be the first child of the root.
    QTest::newRow("after another element")
        << QStringLiteral("<Wallet><Other/><Cards/></Wallet>") << true;
    QTest::newRow("no Cards") << QStringLiteral("<Wallet><Other/></Wallet>") << false;
    QTest::newRow("cards in lower case") << QStringLiteral("<Wallet><cards/></Wallet>") << false;
}

void TestDocumentAccess::findsCardsElement()
{
    QFETCH(QString, xml);
    QFETCH(bool, found);
    // The parsed document is a temporary that ends with this statement, yet cards is read below,
    // so a handle must stay usable without it.
    const NodeHandle cards = CardsElement(ParseOrFail(xml));
    QCOMPARE(!cards.IsNull(), found);
    if (found)
        QCOMPARE(cards.Name(), Schema::kCardsElement);
    // A document that was never parsed has no root to search and gives a null handle.
    QVERIFY(CardsElement(SafeDocument()).IsNull());
}

void TestDocumentAccess::makesNewCategoriesAndValues()
{
    SafeDocument document = ParseOrFail(Schema::kEmptySafeText);
    NodeHandle cards = CardsElement(document);
    const NodeHandle category
        = NewCategory(document, QStringLiteral("Mail & Web"), QStringLiteral("my \"boxes\""));
    // A new category is created for the document but not attached: it has no parent, and the XML
    // stays as it was until AppendChild.
    QVERIFY(category.Parent().IsNull());
    QCOMPARE(document.XmlText(), QStringLiteral("<Wallet Version=\"1.0\"><Cards/></Wallet>"));
    NodeHandle attached = cards.AppendChild(category);
    // AppendChild attaches the very node it was given and returns a handle to it, not a copy.
    QCOMPARE(attached, category);

    QVERIFY(!attached.AppendChild(NewValue(document, QStringLiteral("PIN"), QStringLiteral("12")))
                 .IsNull());
    // An empty text still makes a valid element, written below as a Value tag with no content.
    const NodeHandle empty = attached.AppendChild(NewValue(document, QStringLiteral("Note"), {}));
    QVERIFY(!empty.IsNull());
    QVERIFY(empty.Text().isEmpty());
    // The name and description were passed as plain text; escaping "&" and the quotes is left to
    // the writing of the XML, so callers must not escape them first.
    QCOMPARE(document.XmlText(),
             QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Mail &amp; Web\" "
                            "Descr=\"my &quot;boxes&quot;\"><Value Name=\"PIN\">12</Value>"
                            "<Value Name=\"Note\"/></Category></Cards></Wallet>"));
    // The lookup goes by the Value children of the node it is given; here that is a category, not
    // a card.
    QCOMPARE(FindCardValue(attached, QStringLiteral("PIN")).Text(), QStringLiteral("12"));
    // Without a document to belong to, no element can be made and the handle is null.
    QVERIFY(NewValue(SafeDocument(), QStringLiteral("PIN"), QString()).IsNull());
}

QTEST_GUILESS_MAIN(TestDocumentAccess)
#include "tst_DocumentAccess.moc"

void TestDocumentAccess::countsElementDepth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("depth");
    // Depth counts the element levels below the root, so a root with no element children is 0.
    QTest::newRow("root alone") << QStringLiteral("<Wallet/>") << 0;
    QTest::newRow("text is no level") << QStringLiteral("<Wallet>text</Wallet>") << 0;
    QTest::newRow("empty safe") << QStringLiteral("<Wallet><Cards></Cards></Wallet>") << 1;
    // The longest path is W, C, A, V, three levels below the root; the text "x" adds none, and the
    // other two branches reach 1 and 2.
    QTest::newRow("deepest branch counts")
        << QStringLiteral("<W><C><A><V>x</V></A></C><C/><C><A/></C></W>") << 3;
    // 100000 nested elements, the first of them the root, give 99999. At this depth a walk that
    // calls itself once per level risks running out of stack, so keep parsing and ElementDepth
    // free of such recursion.
    QTest::newRow("very deep") << QStringLiteral("<a>").repeated(100000)
                                      + QStringLiteral("</a>").repeated(100000)
                               << 99999;
}

void TestDocumentAccess::countsElementDepth()
{
    QFETCH(QString, text);
    QFETCH(int, depth);
    const SafeDocument document = ParseOrFail(text);
    QCOMPARE(ElementDepth(document.RootNode()), depth);
}

// The readers the window and the tool show cards through: an absent or empty attribute and
// a missing value read as empty text, the first value of a name wins.
void TestDocumentAccess::readsNamesDescriptionsAndValues_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("login");
    // The entity in the XML comes back decoded, and a category without values reads as having an
    // empty login.
    QTest::newRow("category with both") << "<Category Name=\"Web\" Descr=\"Sites &amp; mail\"/>"
                                        << "Web"
                                        << "Sites & mail"
                                        << "";
    QTest::newRow("no description") << "<Category Name=\"Web\"/>"
                                    << "Web"
                                    << ""
                                    << "";
    QTest::newRow("no name") << "<Category Descr=\"d\"/>"
                             << ""
                             << "d"
                             << "";
    // Two values are named "Login"; the reader returns "me" from the first and ignores "other".
    QTest::newRow("card, first login") << "<Card Name=\"Mail\"><Value Name=\"Login\">me</Value>"
                                          "<Value Name=\"Login\">other</Value></Card>"
                                       << "Mail"
                                       << ""
                                       << "me";
    QTest::newRow("card, empty login") << "<Card Name=\"Mail\"><Value Name=\"Login\"/></Card>"
                                       << "Mail"
                                       << ""
                                       << "";
    // The value is named "login" in lower case, so looking up "Login" misses it and yields empty
    // text rather than "x".
    QTest::newRow("card without login")
        << "<Card Name=\"Mail\"><Value Name=\"login\">x</Value></Card>"
        << "Mail"
        << ""
        << "";
}

void TestDocumentAccess::readsNamesDescriptionsAndValues()
{
    QFETCH(QString, xml);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, login);
    const SafeDocument document = ParseOrFail(xml);
    const NodeHandle node = document.RootNode();
    QCOMPARE(NameOf(node), name);
    QCOMPARE(DescriptionOf(node), description);
    // CardValueText does not tell an empty value from a missing one; code that needs the
    // difference has to look for the node itself.
    QCOMPARE(CardValueText(node, QStringLiteral("Login")), login);
}
