// The walk on the document's nodes must meet the items WalkTree meets, in its order, with
// the same names, levels, paths and value texts, whatever else the document holds.
#include "document/ItemTrail.h"
#include "document/TreePath.h"

#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"

#include <QTest>

// Uses the older node-handle functions as the measure for the raw ones: WalkTree for the order and
// place of items, Text and NameOf for the contents of values. No expected results are written
// down, so a new row needs only its markup.
class TestItemWalk : public QObject
{
    Q_OBJECT

private slots:
    void MeetsWhatWalkTreeMeets_data()
    {
        QTest::addColumn<QByteArray>("cards");
        QTest::newRow("empty") << QByteArray("<Cards/>");
        QTest::newRow("nested") << QByteArray(
            "<Cards><Category Name=\"A\"><Category Name=\"B/C\"><Card Name=\"x\"/></Category>"
            "<Card Name=\"y\"/></Category><Card Name=\"top\"/><Category Name=\"E\"/></Cards>");
        // Mixes in nodes that are neither category nor card, among them a named element with a
        // card inside. Both walks have to make the same choice about each of them.
        QTest::newRow("comments, text and nameless elements") << QByteArray(
            "<Cards> <!-- c --><?pi x?><Category Name=\"A\">text<Other/><Card Name=\"x\">"
            "<Value Name=\"V\">v</Value></Card><!-- d --></Category><Odd Name=\"o\">"
            "<Card Name=\"in odd\"/></Odd></Cards>");
        // A card inside a card must not be met as an item, and a card with an empty name must be
        // treated alike by both walks.
        QTest::newRow("a card's children are not items") << QByteArray(
            "<Cards><Card Name=\"c\"><Card Name=\"inner\"/></Card><Card Name=\"\"/></Cards>");
        QTest::newRow("names beyond ASCII") << QByteArray(
            "<Cards><Category Name=\"Archive é\"><Card Name=\"a&#x202E;b\"/></Category></Cards>");
    }

    void MeetsWhatWalkTreeMeets()
    {
        QFETCH(QByteArray, cards);
        SafeDocument document;
        QCOMPARE(
            SafeDocument::ParseUtf8("<Wallet Version=\"1.0\">" + cards + "</Wallet>", &document),
            DomCode::Ok);
        const NodeHandle top = CardsElement(document);
        QList<TreeItem> expected;
        WalkTree(top, [&expected](const TreeItem &item) { expected.append(item); });
        QList<TreeItem> met;
        ItemTrail trail;
        // The trail is told of each item through Enter, in walk order, before Item builds the
        // TreeItem with its name, path and depth. The visitor returns whether the item's card flag
        // agrees with IsCard.
        QVERIFY(WalkDocumentItems(top, [&](const DocumentItem &item) {
            trail.Enter(item);
            met.append(trail.Item(top, item));
            return item.isCard == IsCard(met.last().node);
        }));
        // Equal sizes are checked first, so the indexes in the loop are valid for both lists.
        QCOMPARE(met.size(), expected.size());
        for (qsizetype index = 0; index < met.size(); ++index) {
            QVERIFY(met.at(index).node == expected.at(index).node);
            QCOMPARE(met.at(index).name, expected.at(index).name);
            QCOMPARE(met.at(index).path, expected.at(index).path);
            QCOMPARE(met.at(index).depth, expected.at(index).depth);
        }
    }

    void ReadsValueTextsAsNodeHandles_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("one text") << QByteArray("<Value Name=\"a\">plain &amp; é</Value>");
        QTest::newRow("empty") << QByteArray("<Value Name=\"a\"/>");
        QTest::newRow("no name") << QByteArray("<Value>x</Value>");
        // The comment splits the content into two text nodes, "one" and "two", which must be read
        // as a single text.
        QTest::newRow("split by a comment")
            << QByteArray("<Value Name=\"a\">one<!--c-->two</Value>");
        QTest::newRow("CDATA") << QByteArray("<Value Name=\"a\">x<![CDATA[<y>]]>z</Value>");
        QTest::newRow("nested element") << QByteArray("<Value Name=\"a\">p<b>q</b>r</Value>");
    }

    void ReadsValueTextsAsNodeHandles()
    {
        QFETCH(QByteArray, value);
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8("<Wallet><Cards><Card Name=\"c\">" + value
                                             + "</Card></Cards></Wallet>",
                                         &document),
                 DomCode::Ok);
        const NodeHandle card = CardsElement(document).FirstChild();
        const std::vector<NodeHandle> values = CardValueNodes(card);
        QCOMPARE(values.size(), size_t(1));
        // Declared outside the call so that a view into the joined text stays valid for the
        // comparison below.
        std::string joined;
        const std::string_view text = TextUtf8(values.front().Raw(), joined);
        QCOMPARE(QString::fromUtf8(text.data(), qsizetype(text.size())), values.front().Text());
        const std::string_view name = NameUtf8(values.front().Raw());
        // A view need not end in a NUL, so the length is passed along. A value without a name must
        // also come out the same from both functions.
        QCOMPARE(QString::fromUtf8(name.data(), qsizetype(name.size())), NameOf(values.front()));
    }
};

QTEST_GUILESS_MAIN(TestItemWalk)
#include "tst_ItemWalk.moc"
