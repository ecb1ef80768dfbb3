// The look at a safe's raw markup stands in for a walk of the parsed tree: what it says of
// the nesting and of attributes named twice must be what the tree says, and where it
// cannot read the markup it must say so.
#include "document/DocumentAccess.h"
#include "document/MarkupLook.h"
#include "document/PlainMarkup.h"
#include "document/SafeDocument.h"

#include <QTest>

// Each test feeds raw bytes to the look at the markup and then parses the same bytes, so the tree
// acts as the judge. Data rows say where the look may be unsure or may decline; the nesting
// reported by a parsed document has to be right in either case.
class TestMarkupLook : public QObject
{
    Q_OBJECT

private slots:
    void NestingAsTheTreeHasIt_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("sure");
        QTest::newRow("root alone") << QByteArray("<Wallet/>") << true;
        QTest::newRow("self-closing leaves") << QByteArray(
            "<Wallet><Cards><Card Name=\"a\"/><Category Name=\"b\"><Card Name=\"c\"/></Category>"
            "</Cards></Wallet>") << true;
        // XML allows '>' inside attribute values and text, and '/' at the end of a value. Ending
        // the tag at the first '>' or taking "a/" for a self-closing tag would lose the count.
        QTest::newRow("values with '>' and '/'") << QByteArray(
            "<Wallet><Cards><Card Name=\"a/\" Descr='x > y'><Value Name=\"v\">1 > 0</Value>"
            "</Card></Cards></Wallet>") << true;
        // None of these inner tags is an element, and none is closed. Counting them would raise
        // the nesting by levels that the tree does not have.
        QTest::newRow("tags in comments, CDATA and instructions")
            << QByteArray("<Wallet><!-- <a><b><c> --><Cards><![CDATA[<x><y>]]><?pi <z><w>?></Cards>"
                          "</Wallet>")
            << true;
        QTest::newRow("spaces in tags") << QByteArray(
            "<Wallet ><Cards\n Version = \"1\" ><Card\tName= 'a' /></Cards ></Wallet>")
                                        << true;
        QTest::newRow("document type declaration")
            << QByteArray("<!DOCTYPE Wallet><Wallet><Cards><Card Name=\"a\"/></Cards></Wallet>")
            << false;
        // Cards carries nine attributes here, one more than the eight with which the look is still
        // sure.
        QTest::newRow("many attributes") << QByteArray(
            "<Wallet><Cards a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" "
            "i=\"9\"><Card Name=\"x\"/></Cards></Wallet>")
                                         << false;
    }

    void NestingAsTheTreeHasIt()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, sure);
        QCOMPARE(LookAtMarkup({xml.constData(), size_t(xml.size())}).sure, sure);
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8(xml, &document), DomCode::Ok);
        // This is checked for the unsure rows too: when the look cannot vouch for its count, the
        // document must still report the depth that the tree has.
        QCOMPARE(document.ParsedNesting(), ElementDepth(document.RootNode()));
    }

    void RefusesAnAttributeNamedTwice_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("refused");
        QTest::newRow("twice") << QByteArray("<Wallet><Card Name=\"a\" Name=\"b\"/></Wallet>")
                               << true;
        QTest::newRow("spaces and quotes differ")
            << QByteArray("<Wallet><Card Name = 'a'\n Descr=\"\" Name=\"b\"></Card></Wallet>")
            << true;
        // The ninth attribute repeats the first, so the repetition must be found even with more
        // attributes than the look is sure about.
        QTest::newRow("among many") << QByteArray(
            "<Wallet><Card a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" "
            "a=\"9\"/></Wallet>") << true;
        // Descr= inside the quoted value is text. Only the one after the closing quote is an
        // attribute, so nothing is repeated.
        QTest::newRow("one name in another's value")
            << QByteArray("<Wallet><Card Name=\"Descr='x'\" Descr=\"y\"/></Wallet>") << false;
        // Names must be compared whole: "Names" begins with "Name" and "ame" is its tail, yet all
        // three differ.
        QTest::newRow("names that only start alike")
            << QByteArray("<Wallet><Card Name=\"a\" Names=\"b\" ame=\"c\"/></Wallet>") << false;
        QTest::newRow("on two elements")
            << QByteArray("<Wallet><Card Name=\"a\"/><Card Name=\"b\"/></Wallet>") << false;
        QTest::newRow("in a comment")
            << QByteArray("<Wallet><!-- <Card Name=\"a\" Name=\"b\"/> --></Wallet>") << false;
    }

    void RefusesAnAttributeNamedTwice()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, refused);
        SafeDocument document;
        // A repeated attribute makes the parse fail with Absent; there is no document with one of
        // the two values dropped.
        QCOMPARE(SafeDocument::ParseUtf8(xml, &document), refused ? DomCode::Absent : DomCode::Ok);
    }

    // The one pass over a plain text stands in for all the checks before the parse: where
    // it answers, each of them must find nothing and the look must be LookAtMarkup's; the
    // texts it leaves to them are the ones a check stops at, or might.
    void PlainTextAnsweredInOnePass_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // Plain says whether the one pass answers, parses whether the document is accepted. Each
        // plain row also parses, but a row that is not plain may go either way, since declining
        // only hands the text on to the full checks.
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("parses");
        const auto card = [](const char *inner) {
            return QByteArray("<Wallet><Cards><Card Name=\"a\">") + inner
                   + "</Card></Cards></Wallet>";
        };
        QTest::newRow("values") << card("<Value Name=\"Login\">me</Value><Value/>") << true << true;
        QTest::newRow("nested categories")
            << QByteArray("<Wallet><Cards><Category Name=\"x\"><Category Name=\"y\"><Card "
                          "Name=\"z\"/></Category></Category></Cards></Wallet>")
            << true << true;
        QTest::newRow("byte-order mark and declaration")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><Wallet/>") << true << true;
        // Predefined entities and numeric references are plain. &#x41; and &#65; are the same
        // character, since hexadecimal 41 is 65.
        QTest::newRow("references")
            << card("<Value Name=\"a&amp;b\">&lt;&#x41;&#65;&quot;</Value>") << true << true;
        QTest::newRow("'>', quotes and white space")
            << card("<Value Name='say \"hi\"' >1 > 0\t\r\n</Value >") << true << true;
        QTest::newRow("eight attributes")
            << QByteArray("<Wallet a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" "
                          "h=\"8\"/>")
            << true << true;
        // These characters share leading bytes with the forbidden ones further down. U+FFFD is EF
        // BF BD and allowed, while U+FFFE is EF BF BE, so all three bytes must be looked at before
        // refusing.
        QTest::newRow("characters beyond ASCII")
            << card("<Value Name=\"\xEF\xBC\x81\">\xE2\x82\xAC \xEF\xBF\xBD</Value>") << true
            << true;
        QTest::newRow("nine attributes")
            << QByteArray("<Wallet a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" "
                          "h=\"8\" i=\"9\"/>")
            << false << true;
        // A lone '&' is legal inside a comment or CDATA, so the pass declines these texts but the
        // parse still accepts them.
        QTest::newRow("comment") << card("<!-- a & b -->") << false << true;
        QTest::newRow("CDATA") << card("<Value><![CDATA[a & b]]></Value>") << false << true;
        QTest::newRow("document type") << QByteArray("<!DOCTYPE Wallet><Wallet/>") << false << true;
        QTest::newRow("instruction after the start") << card("<?pi x?>") << false << true;
        // An XML declaration is allowed only at the very start of the text, unlike the ordinary
        // instruction in the row above.
        QTest::newRow("declaration after the start")
            << QByteArray("<Wallet><?xml version=\"1.0\"?></Wallet>") << false << false;
        QTest::newRow("lone '&' in text") << card("<Value>a & b</Value>") << false << false;
        QTest::newRow("entity in a value") << card("<Value Name=\"&name;\"/>") << false << false;
        QTest::newRow("reference to NUL") << card("<Value>&#0;</Value>") << false << false;
        // XML forbids "]]>" in text but allows it in an attribute value. The pass declines both,
        // and the parse then tells them apart.
        QTest::newRow("']]>' in text") << card("<Value>a]]>b</Value>") << false << false;
        QTest::newRow("']]>' in a value") << card("<Value Name=\"a]]>b\"/>") << false << true;
        QTest::newRow("control character") << card("<Value>a\x01b</Value>") << false << false;
        QTest::newRow("control character in a tag")
            << card("<Value\x02 Name=\"a\"/>") << false << false;
        QTest::newRow("U+FFFE") << card("<Value>\xEF\xBF\xBE</Value>") << false << false;
        QTest::newRow("U+FFFF in a value")
            << card("<Value Name=\"\xEF\xBF\xBF\"/>") << false << false;
        QTest::newRow("'<' in a value") << card("<Value Name=\"a<b\"/>") << false << false;
        QTest::newRow("attribute named twice")
            << card("<Value Name=\"a\" Name='b'/>") << false << false;
        QTest::newRow("end tag too many")
            << QByteArray("<Wallet></Wallet></Wallet>") << false << false;
        QTest::newRow("element not closed")
            << QByteArray("<Wallet><Cards></Wallet>") << false << false;
        QTest::newRow("tag not finished")
            << QByteArray("<Wallet><Cards Name=\"a\"") << false << false;
    }

    void PlainTextAnsweredInOnePass()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, plain);
        QFETCH(bool, parses);
        const std::string_view text(xml.constData(), size_t(xml.size()));
        const std::optional<MarkupLook> look = LookAtPlainMarkup(text);
        QCOMPARE(look.has_value(), plain);
        // Where the pass answers, the full look must be sure and find nothing wrong, and both must
        // count the same nesting. Where it declines there is nothing to compare, and only the
        // parse result counts.
        if (look) {
            const MarkupLook full = LookAtMarkup(text);
            QVERIFY(full.sure && !full.illFormed && !full.hasCdata && !full.repeatedAttribute);
            QVERIFY(!look->illFormed && !look->hasCdata && !look->repeatedAttribute && look->sure);
            QCOMPARE(look->nesting, full.nesting);
        }
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8(xml, &document) == DomCode::Ok, parses);
        if (parses)
            QCOMPARE(document.ParsedNesting(), ElementDepth(document.RootNode()));
    }

    // A large text is looked at in parts side by side: the parts' levels must add up to
    // the text's, and what is not plain in one part must make the whole not plain.
    void PartsOfALargeTextAddUp_data()
    {
        QTest::addColumn<QByteArray>("middle"); // between the first and the second half
        QTest::addColumn<QByteArray>("last");   // after the second half, inside Cards
        QTest::addColumn<bool>("plain");
        QTest::newRow("cards alone") << QByteArray() << QByteArray() << true;
        // Forty categories and a card lie inside Wallet and Cards, 43 elements deep, while the
        // ordinary cards reach four. The maximum thus comes from one spot and must be found in
        // whichever part holds it.
        QByteArray deep;
        for (int level = 0; level < 40; ++level)
            deep += "<Category Name=\"c\">";
        deep += "<Card Name=\"d\"/>";
        for (int level = 0; level < 40; ++level)
            deep += "</Category>";
        QTest::newRow("deepest in the middle") << deep << QByteArray() << true;
        QTest::newRow("deepest at the end") << QByteArray() << deep << true;
        // The levels add up here: from 2 inside Cards they go 1, 0, -1 and back through 0 and 1 to
        // 2. The final sum looks right, so only the lowest level reached on the way gives the text
        // away.
        QTest::newRow("closed below the root in the middle")
            << QByteArray("</Cards></Wallet></Wallet><Wallet><Wallet><Cards>") << QByteArray()
            << false;
        QTest::newRow("a comment in the middle")
            << QByteArray("<!-- c -->") << QByteArray() << false;
        QTest::newRow("a lone '&' at the end")
            << QByteArray() << QByteArray("<Card Name=\"a & b\"/>") << false;
        // One element too many is opened, so the levels do not return to zero at the end of the
        // text.
        QTest::newRow("an element left open at the end")
            << QByteArray() << QByteArray("<Category Name=\"open\">") << false;
    }

    void PartsOfALargeTextAddUp()
    {
        QFETCH(QByteArray, middle);
        QFETCH(QByteArray, last);
        QFETCH(bool, plain);
        // Each card takes more than 100 bytes, so the two halves come to over four million. A half
        // closes every element it opens and leaves the level as it was, which lets the middle and
        // last pieces decide the outcome.
        QByteArray half;
        for (int card = 0; card < 20000; ++card)
            half += "<Card Name=\"Card " + QByteArray::number(card)
                    + "\"><Value Name=\"Login\">me &amp; you</Value><Value Name=\"URL\">"
                      "https://example.org/?a=1</Value></Card>";
        const QByteArray xml
            = "<Wallet><Cards>" + half + middle + half + last + "</Cards></Wallet>";
        const std::string_view text(xml.constData(), size_t(xml.size()));
        const std::optional<MarkupLook> look = LookAtPlainMarkup(text);
        QCOMPARE(look.has_value(), plain);
        // The reference is the look over the whole text, so the nesting must not depend on how the
        // text was divided.
        if (look)
            QCOMPARE(look->nesting, LookAtMarkup(text).nesting);
    }
};

QTEST_GUILESS_MAIN(TestMarkupLook)
#include "tst_MarkupLook.moc"
