// The CSV export written from the document's UTF-8 must give every card's record byte for
// byte as the records made from its values do, whatever the card holds.
#include "interop/CsvExport.h"
#include "interop/CsvSafe.h"

#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"

#include <QTest>

namespace {

// The export as the records of the cards give it.
QByteArray ByRecords(const NodeHandle &cards)
{
    // TakeSafeRecords hands over one record at a time and the lambda answers true to get the next.
    // Should the walk fail, the text gathered so far is dropped and an empty one returned, so half
    // an export is never taken for the expected one.
    QByteArray text;
    const bool taken = TakeSafeRecords(cards, [&text](const CsvRecord &record) {
        text += CsvLine(record).toUtf8();
        return true;
    });
    return taken ? text : QByteArray();
}

} // namespace

// Two ways to the same CSV are held against each other: WriteSafeCsv, which hands out finished
// lines, and ByRecords, which joins the lines made from the records. No expected text is spelled
// out, so a change to the CSV format has to reach both ways alike. The second test covers a
// receiver that refuses a line.
class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    void WritesWhatTheRecordsGive_data()
    {
        // The column holds XML to be put inside the Cards element, behind a card named "top", so a
        // row may hold several cards or categories.
        QTest::addColumn<QByteArray>("cards");
        QTest::newRow("the columns alone, in their order") << QByteArray(
            "<Card Name=\"a\"><Value Name=\"Login\">me</Value><Value Name=\"Password\">pw</Value>"
            "<Value Name=\"URL\">u</Value><Value Name=\"Note\">n</Value></Card>");
        QTest::newRow("with the one-time password last")
            << QByteArray("<Card Name=\"a\"><Value Name=\"Login\">me</Value>"
                          "<Value Name=\"TOTP\">otpauth://totp/x?secret=A</Value></Card>");
        // The same kinds of value as in the row before, but with the order in the document turned
        // round.
        QTest::newRow("one-time password first")
            << QByteArray("<Card Name=\"a\"><Value Name=\"TOTP\">otp</Value><Value "
                          "Name=\"Login\">me</Value></Card>");
        QTest::newRow("user name for login")
            << QByteArray("<Card Name=\"a\"><Value Name=\"User Name\">me</Value></Card>");
        QTest::newRow("login and user name")
            << QByteArray("<Card Name=\"a\"><Value Name=\"User Name\">u</Value><Value "
                          "Name=\"Login\">l</Value></Card>");
        QTest::newRow("out of order")
            << QByteArray("<Card Name=\"a\"><Value Name=\"Password\">pw</Value><Value "
                          "Name=\"Login\">me</Value></Card>");
        QTest::newRow("empty login")
            << QByteArray("<Card Name=\"a\"><Value Name=\"Login\"></Value><Value "
                          "Name=\"Password\">p</Value></Card>");
        QTest::newRow("empty note") << QByteArray(
            "<Card Name=\"a\"><Value Name=\"Note\"/><Value Name=\"PIN\">1</Value></Card>");
        QTest::newRow("twice the same name")
            << QByteArray("<Card Name=\"a\"><Value Name=\"Login\">1</Value><Value "
                          "Name=\"Login\">2</Value></Card>");
        // The repeats are interleaved and Password comes last, so the order in which second values
        // are written is compared too.
        QTest::newRow("twice each column's name")
            << QByteArray("<Card Name=\"a\"><Value Name=\"URL\">u1</Value><Value "
                          "Name=\"TOTP\">t1</Value><Value Name=\"Note\">n1</Value><Value "
                          "Name=\"TOTP\">t2</Value><Value Name=\"URL\">u2</Value><Value "
                          "Name=\"Note\">n2</Value><Value Name=\"Password\">p</Value></Card>");
        QTest::newRow("no values") << QByteArray("<Card Name=\"empty\"/>");
        // The line break is written as &#10; because an XML parser turns a bare one in an
        // attribute into a space. The last three values have an empty name, no Name attribute at
        // all, and a name with two leading spaces.
        QTest::newRow("names to escape in the block") << QByteArray(
            "<Card Name=\"a\"><Value Name=\" lead:c\\d&#10;e\">x</Value><Value Name=\"\">y</Value>"
            "<Value>no name</Value><Value Name=\"  two\">z</Value></Card>");
        // After C++ unescaping, value B starts with a single backslash. A and D start with
        // bracketed words like those a block could use for itself, but go on after them.
        QTest::newRow("texts to escape in the block") << QByteArray(
            "<Card Name=\"a\"><Value Name=\"A\">(in the URL field)&#10;more</Value>"
            "<Value Name=\"B\">\\back</Value><Value Name=\"C\">one&#10;two&#10;three</Value>"
            "<Value Name=\"D\">(the text above) not alone</Value><Value Name=\"E\"/></Card>");
        QTest::newRow("quotes and commas") << QByteArray(
            "<Card Name=\"say &quot;hi&quot;, ok\"><Value Name=\"Login\">&quot;q&quot;</Value>"
            "<Value Name=\"Extra &quot;\">a&quot;&quot;b</Value></Card>");
        // The second card also has a real Login of "x", the very value its note claims to point
        // to.
        QTest::newRow("a note that reads as a block") << QByteArray(
            "<Card Name=\"a\"><Value Name=\"Note\">-- Coffrel values --&#10;Login: x</Value>"
            "</Card><Card Name=\"b\"><Value Name=\"Note\">mine&#10;-- Coffrel values --&#10;"
            "Login: (in the Username field)</Value><Value Name=\"Login\">x</Value></Card>");
        QTest::newRow("a note with the header alone") << QByteArray(
            "<Card Name=\"a\"><Value Name=\"Note\">-- Coffrel values --</Value></Card>");
        QTest::newRow("letters beyond ASCII and marks") << QByteArray(
            "<Card Name=\"Zürich &#x202E;\"><Value Name=\"Ärger\">€ ß</Value></Card>");
        // The byte FF occurs nowhere in UTF-8, and C3 opens a two-byte sequence that the closing
        // tag cuts short. Parsing must still return Ok, and both ways must then treat the bad
        // bytes alike.
        QTest::newRow("not UTF-8")
            << QByteArray("<Card Name=\"bad\xff\"><Value Name=\"Login\">x\xc3</Value></Card>");
        // The comment and the inner element split the text over several nodes, which have to be
        // put together the same way on both sides.
        QTest::newRow("a text in pieces")
            << QByteArray("<Card Name=\"a\"><Value Name=\"Login\">one<!-- c -->two</Value>"
                          "<Value Name=\"Note\">p<b>q</b>r</Value></Card>");
        // Covers a "/" and a tab in category names, an element of another kind with a name, and
        // one without.
        QTest::newRow("categories, nested and odd") << QByteArray(
            "<Category Name=\"Web/Mail\" Descr=\"\"><Category Name=\"tab&#9;in\">"
            "<Card Name=\"deep\"><Value Name=\"Login\">d</Value></Card></Category>"
            "<Card Name=\"mid\"/></Category><!-- between --><Other Name=\"odd\">"
            "<Card Name=\"in odd\"/></Other><Nameless><Card Name=\"hidden\"/></Nameless>");
    }

    void WritesWhatTheRecordsGive()
    {
        QFETCH(QByteArray, cards);
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8("<Wallet Version=\"1.0\"><Cards><Card Name=\"top\">"
                                         "<Value Name=\"Login\">t</Value></Card>"
                                             + cards + "</Cards></Wallet>",
                                         &document),
                 DomCode::Ok);
        // Both ways start from this same handle, so a difference can only come from how they
        // write.
        const NodeHandle top = CardsElement(document);
        QByteArray written;
        QVERIFY(WriteSafeCsv(top, [&written](QByteArrayView line) {
            written += line;
            return true;
        }));
        QCOMPARE(written, ByRecords(top));
    }

    void StopsAtARefusedLine()
    {
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8("<Wallet><Cards><Card Name=\"a\"/><Card Name=\"b\"/>"
                                         "</Cards></Wallet>",
                                         &document),
                 DomCode::Ok);
        int lines = 0;
        // The first call gives 1 < 2 and accepts the line, the second gives 2 < 2 and refuses it.
        // The refusal must come back as false, with no further call after it.
        QVERIFY(!WriteSafeCsv(CardsElement(document),
                              [&lines](QByteArrayView) { return ++lines < 2; }));
        QCOMPARE(lines, 2);
    }
};

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_CsvExport.moc"
