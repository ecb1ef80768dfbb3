// The folded text a search looks through: which categories and cards hold a text, without
// regard to letter case, as the tree's search shows them.
#include "document/SearchIndex.h"

#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"

#include <QTest>

namespace {

// OwnMatches gives one flag per entry, at the same position as in Entries(), so one counter walks
// both and the names come out in the index's order. NameOf reads the entry's node, so the document
// behind the index has to be alive here.
QStringList MatchedNames(SearchIndex &index, const CardSearch &search)
{
    const std::vector<char> matches = index.OwnMatches(search);
    QStringList names;
    for (size_t entry = 0; entry < matches.size(); ++entry) {
        if (matches[entry])
            names.append(NameOf(index.Entries()[entry].node));
    }
    return names;
}

// Each entry as "parent/name", "-" for none, in the index's order.
QStringList Shape(const SearchIndex &index)
{
    QStringList shape;
    for (const SearchIndex::Entry &entry : index.Entries()) {
        // A parent is a position in Entries(), and a negative one means the entry stands at the
        // top level. The test has to come before the cast to size_t, which would turn -1 into a
        // huge index.
        const QString parent = entry.parent < 0
                                   ? QStringLiteral("-")
                                   : NameOf(index.Entries()[size_t(entry.parent)].node);
        // A closing slash marks a category, so "A/B/" is category B inside A while "B/x" is card x
        // inside B.
        shape.append(parent + QLatin1Char('/') + NameOf(entry.node) + (entry.isCard ? "" : "/"));
    }
    return shape;
}

} // namespace

class TestSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    void findsTheTextInItsOwnPlaces_data()
    {
        QTest::addColumn<QByteArray>("cards");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("secrets");
        QTest::addColumn<QStringList>("found");
        // The Note value checks how text is read: a comment cuts it in two, &#10; is a line break
        // and \xc3\xbc is ü in UTF-8, so the value reads "abcd", a line break, then "Zürich".
        const QByteArray bank = "<Category Name=\"Home\" Descr=\"Family\"><Card Name=\"Bank\">"
                                "<Value Name=\"Login\">alice</Value>"
                                "<Value Name=\"Password\">Secret9</Value>"
                                "<Value Name=\"OldPassword: 2020\">hunter2</Value>"
                                "<Value Name=\"TOTP\">JBSWY3DP</Value>"
                                "<Value Name=\"Note\">ab<!-- x -->cd&#10;Z\xc3\xbcrich</Value>"
                                "<Value Name=\"PIN\">1234</Value>"
                                "</Card></Category><Card Name=\"x\" Descr=\"y\"/>";
        QTest::newRow("card name, any case") << bank << "bANK" << false << QStringList{"Bank"};
        QTest::newRow("category description: the category alone")
            << bank << "FAMILY" << false << QStringList{"Home"};
        QTest::newRow("a value's text") << bank << "Alice" << false << QStringList{"Bank"};
        // "Login" occurs only in a Name attribute of a value, so a hit here would mean value names
        // had got into the searched text.
        QTest::newRow("value names are not searched") << bank << "login" << false << QStringList();
        // The same text is searched again in the next row with secrets included; only the flag
        // differs, so the pair shows that the flag alone decides.
        QTest::newRow("password hidden") << bank << "secret9" << false << QStringList();
        QTest::newRow("password shown") << bank << "secret9" << true << QStringList{"Bank"};
        QTest::newRow("old password shown") << bank << "HUNTER" << true << QStringList{"Bank"};
        QTest::newRow("one-time secret hidden") << bank << "jbswy" << false << QStringList();
        // The parser sees "ab" and "cd" as separate pieces around the comment; a search going
        // piece by piece would miss "abcd".
        QTest::newRow("text split by a comment, joined")
            << bank << "abcd" << false << QStringList{"Bank"};
        QTest::newRow("folded beyond ASCII")
            << bank << QStringLiteral("Z\u00dcRICH") << false << QStringList{"Bank"};
        // Note ends in "rich" and the next value is "1234", so joining values with a space would
        // give a false hit.
        QTest::newRow("not across one value and the next")
            << bank << "rich 1234" << false << QStringList();
        // The last card has the name "x" and the description "y", which must stay separate texts
        // in the same way.
        QTest::newRow("not across a name and a description")
            << bank << "x y" << false << QStringList();
        // Any string contains the empty one, so without a rule of its own an empty search would
        // match every entry.
        QTest::newRow("empty text") << bank << "" << true << QStringList();
        // The inner Card lies inside a card and so counts as a value: it gets no entry, and its
        // Name is as unsearched as any value's name.
        QTest::newRow("a card's inner elements are its values")
            << QByteArray("<Odd/><Card Name=\"c\"><Card Name=\"inner\">deep</Card></Card>")
            << "inner" << false << QStringList();
    }

    void findsTheTextInItsOwnPlaces()
    {
        QFETCH(QByteArray, cards);
        QFETCH(QString, text);
        QFETCH(bool, secrets);
        QFETCH(QStringList, found);
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8(
                     "<Wallet Version=\"1.0\"><Cards>" + cards + "</Cards></Wallet>", &document),
                 DomCode::Ok);
        SearchIndex index;
        // The index is built from the parsed cards element, and its entries lead back to the
        // document's nodes, so the document is declared first and outlives it.
        index.Build(CardsElement(document));
        const CardSearch search(text, secrets ? SecretSearch::Included : SecretSearch::Skipped);
        QCOMPARE(MatchedNames(index, search), found);
    }

    // The entries are the tree's items in its order: elements with a name, categories
    // holding their children, a card's children left out.
    void entriesFollowTheTree()
    {
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8(
                     "<Wallet Version=\"1.0\"><Cards><!-- c --><Category Name=\"A\">text<Other/>"
                     "<Category Name=\"B\"><Card Name=\"x\"/></Category><Card Name=\"y\">"
                     "<Value Name=\"V\">v</Value></Card></Category><Card Name=\"top\"/>"
                     "<Category Name=\"E\"/></Cards></Wallet>",
                     &document),
                 DomCode::Ok);
        SearchIndex index;
        index.Build(CardsElement(document));
        // Entries run depth first, each parent before its children: A is 0, B 1, x 2, y 3, top 4
        // and E 5. The comment, the loose text, the nameless Other and the value V take no
        // position.
        QCOMPARE(Shape(index), (QStringList{"-/A/", "A/B/", "B/x", "A/y", "-/top", "-/E/"}));
        // The links are positions as well: A's first child is B at 1, B's next sibling skips its
        // own child x and lands on y at 3, and A's skips its whole subtree to top at 4.
        QCOMPARE(index.Entries()[0].firstChild, 1);
        QCOMPARE(index.Entries()[1].nextSibling, 3);
        QCOMPARE(index.Entries()[0].nextSibling, 4);
        index.Clear();
        QVERIFY(!index.IsBuilt());
        QVERIFY(index.Entries().empty());
    }
};

QTEST_MAIN(TestSearchIndex)
#include "tst_SearchIndex.moc"
