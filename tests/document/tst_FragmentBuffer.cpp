/*
 * Tests how copied document nodes are kept as text and pasted back as new nodes. Two tests drive
 * the text list by itself. The others copy from a small safe with CopyNodes, ask CanPaste or call
 * PasteInto, and compare the resulting XML. Since the buffer holds texts and not nodes, a copy can
 * go into its own source, be pasted repeatedly, or outlive the safe it came from. Each test builds
 * its own safe and buffer, so no state passes between them and their order does not matter.
 */
#include "document/DocumentAccess.h"
#include "document/FragmentBuffer.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"
#include "document/TextList.h"

#include "DocumentTestSupport.h"

#include <QTest>

using DocumentTest::ParseOrFail;
using Safe = DocumentTest::MailSafe;

class TestFragmentBuffer : public QObject
{
    Q_OBJECT

private slots:
    void textListGrowsByTenKeepingOrder();
    void textListClearFreesEverything();
    void acceptsKindsOnTargets_data();
    void acceptsKindsOnTargets();
    void pastesCategoryIntoItself();
    void pastesCategoryIntoItsDescendant();
    void pastingTwiceGivesIndependentCopies();
    void pastesCardIntoAnotherCategory();
    void pastesIntoAnotherSafe();
    void copiesValuesInListOrder();
    void copyWithoutTextKeepsBuffer();
};

void TestFragmentBuffer::textListGrowsByTenKeepingOrder()
{
    TextList list;
    QCOMPARE(list.Capacity(), 10);
    QCOMPARE(list.Count(), 0);
    // Ten entries exactly fill the initial capacity of 10, so there must be no growth yet. The
    // eleventh, appended below, is the one that raises it to 20, and the entries already stored
    // have to survive that step in their order.
    for (int i = 0; i < 10; ++i)
        list.Append(QString::number(i));
    QCOMPARE(list.Capacity(), 10);
    list.Append(QStringLiteral("10"));
    QCOMPARE(list.Capacity(), 20);
    QCOMPARE(list.Count(), 11);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(list.CopyAt(i), QString::number(i));
    // With 11 entries the last index is 10, so 11 is the first one past the end. Both it and a
    // negative index must give an empty string instead of reading outside the list.
    QVERIFY(list.CopyAt(11).isEmpty());
    QVERIFY(list.CopyAt(-1).isEmpty());
}

void TestFragmentBuffer::textListClearFreesEverything()
{
    TextList list;
    list.Append(QStringLiteral("a"));
    list.Clear();
    // A cleared list has capacity 0, unlike a new one, which starts at 10. The next Append
    // therefore has to make room from nothing, and the first block is again ten entries.
    QCOMPARE(list.Capacity(), 0);
    QCOMPARE(list.Count(), 0);
    QVERIFY(list.CopyAt(0).isEmpty());
    list.Append(QStringLiteral("b"));
    QCOMPARE(list.Capacity(), 10);
    QCOMPARE(list.CopyAt(0), QStringLiteral("b"));
}

void TestFragmentBuffer::acceptsKindsOnTargets_data()
{
    // Kinds and targets travel as int because Qt knows that type without any metatype
    // registration; the test casts them back to the enums.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("accepted");
    const int none = int(FragmentKind::None);
    const int category = int(FragmentKind::Category);
    const int card = int(FragmentKind::Card);
    const int values = int(FragmentKind::Values);
    const int root = int(PasteTarget::RootItem);
    const int onCategory = int(PasteTarget::Category);
    const int onCard = int(PasteTarget::Card);
    QTest::newRow("category on root") << category << root << true << true;
    QTest::newRow("card on root") << card << root << true << false;
    QTest::newRow("values on root") << values << root << true << false;
    QTest::newRow("category on category") << category << onCategory << true << true;
    QTest::newRow("card on category") << card << onCategory << true << true;
    QTest::newRow("values on category") << values << onCategory << true << false;
    QTest::newRow("category on card") << category << onCard << true << false;
    QTest::newRow("card on card") << card << onCard << true << false;
    QTest::newRow("values on card") << values << onCard << true << true;
    // An empty buffer is refused on every target even with editing on, so a menu or drop check can
    // ask CanPaste without looking at Kind first.
    QTest::newRow("nothing on root") << none << root << true << false;
    QTest::newRow("nothing on category") << none << onCategory << true << false;
    QTest::newRow("nothing on card") << none << onCard << true << false;
    // These rows repeat pairs that are accepted above and change just the editing flag, so the
    // flag alone must turn the answer to false.
    QTest::newRow("category, editing off") << category << root << false << false;
    QTest::newRow("card, editing off") << card << onCategory << false << false;
    QTest::newRow("values, editing off") << values << onCard << false << false;
}

void TestFragmentBuffer::acceptsKindsOnTargets()
{
    QFETCH(int, kind);
    QFETCH(int, target);
    QFETCH(bool, editing);
    QFETCH(bool, accepted);
    Safe safe;
    FragmentBuffer buffer;
    // The buffer is filled by a real copy instead of being set to a kind directly. Category and
    // card name their kind in the call, values go through the list overload, which sets the kind
    // itself, and None keeps the state of a new buffer.
    switch (FragmentKind(kind)) {
    case FragmentKind::None:
        break;
    case FragmentKind::Category:
        QVERIFY(buffer.CopyNodes(safe.mail, FragmentKind::Category));
        break;
    case FragmentKind::Card:
        QVERIFY(buffer.CopyNodes(safe.card, FragmentKind::Card));
        break;
    case FragmentKind::Values:
        QVERIFY(buffer.CopyNodes(QList<NodeHandle>{safe.card.FirstChild()}));
        break;
    }
    QCOMPARE(int(buffer.Kind()), kind);
    QCOMPARE(buffer.CanPaste(PasteTarget(target), editing), accepted);
}

void TestFragmentBuffer::pastesCategoryIntoItself()
{
    Safe safe;
    FragmentBuffer buffer;
    QVERIFY(buffer.CopyNodes(safe.mail, FragmentKind::Category));
    // The text must be taken before the paste. Afterwards the category contains its own copy, so
    // its XML would be longer than what was copied.
    const QString copied = safe.mail.XmlText();
    const QList<NodeHandle> pasted = buffer.PasteInto(safe.mail);
    QCOMPARE(pasted.size(), 1);
    QCOMPARE(pasted[0].Parent(), safe.mail);
    // The category has two children before the paste, so index 2 shows that the copy is appended
    // as the last child.
    QCOMPARE(safe.mail.Children().Item(2), pasted[0]);
    QCOMPARE(pasted[0].XmlText(), copied);
}

void TestFragmentBuffer::pastesCategoryIntoItsDescendant()
{
    Safe safe;
    FragmentBuffer buffer;
    QVERIFY(buffer.CopyNodes(safe.mail, FragmentKind::Category));
    const QString copied = safe.mail.XmlText();
    const QList<NodeHandle> pasted = buffer.PasteInto(safe.sub);
    QCOMPARE(pasted.size(), 1);
    QCOMPARE(pasted[0].Parent(), safe.sub);
    QCOMPARE(pasted[0].XmlText(), copied);
    // The category now holds a copy of itself further down. Writing out the whole document and
    // parsing it again shows that the result is still a finite, well-formed tree.
    QVERIFY(!ParseOrFail(safe.document.XmlText()).IsNull());
}

void TestFragmentBuffer::pastingTwiceGivesIndependentCopies()
{
    Safe safe;
    FragmentBuffer buffer;
    QVERIFY(buffer.CopyNodes(safe.card, FragmentKind::Card));
    // value(0) gives a null handle when the paste returned an empty list, so a failed paste is
    // caught by the check below and does not index past the end.
    const NodeHandle first = buffer.PasteInto(safe.bank).value(0);
    const NodeHandle second = buffer.PasteInto(safe.bank).value(0);
    QVERIFY(!first.IsNull() && !second.IsNull());
    QVERIFY(!(first == second));
    // Name and login are changed in the first copy alone. If both pastes shared nodes, the second
    // would show "Changed" and "x" instead of "Home" and "me".
    QCOMPARE(SetAttributeText(first, Schema::kNameAttribute, QStringLiteral("Changed")),
             DomCode::Ok);
    QCOMPARE(FindCardValue(first, QStringLiteral("Login")).SetText(QStringLiteral("x")),
             DomCode::Ok);
    QCOMPARE(NameOf(second), QStringLiteral("Home"));
    QCOMPARE(FindCardValue(second, QStringLiteral("Login")).Text(), QStringLiteral("me"));
    // Pasting does not use up the buffer: its one text is still there after two pastes, and the
    // two cards are all that the target holds.
    QCOMPARE(buffer.Texts().Count(), 1);
    QCOMPARE(safe.bank.Children().Count(), 2);
}

void TestFragmentBuffer::pastesCardIntoAnotherCategory()
{
    Safe safe;
    FragmentBuffer buffer;
    QVERIFY(buffer.CopyNodes(safe.card, FragmentKind::Card));
    const QList<NodeHandle> pasted = buffer.PasteInto(safe.bank);
    QCOMPARE(pasted.size(), 1);
    QCOMPARE(NameOf(pasted[0]), QStringLiteral("Home"));
    // This is a copy and not a move, so the source card keeps its parent and its category still
    // has two children.
    QCOMPARE(safe.card.Parent(), safe.mail);
    QCOMPARE(safe.mail.Children().Count(), 2);
}

void TestFragmentBuffer::pastesIntoAnotherSafe()
{
    FragmentBuffer buffer;
    QString copied;
    {
        // The source safe is destroyed at the end of this block, before the paste. The buffer must
        // therefore own all it needs; a handle kept from the source would refer to a document that
        // is gone.
        Safe safe;
        QVERIFY(buffer.CopyNodes(safe.mail, FragmentKind::Category));
        copied = safe.mail.XmlText();
    }
    SafeDocument other = ParseOrFail(Schema::kEmptySafeText);
    const QList<NodeHandle> pasted = buffer.PasteInto(CardsElement(other));
    QCOMPARE(pasted.size(), 1);
    // The new node must belong to the receiving document, and the full text below shows that the
    // category arrived unchanged and that nothing else was added.
    QCOMPARE(pasted[0].Document(), other.RootNode().Document());
    QCOMPARE(other.XmlText(), QStringLiteral("<Wallet Version=\"1.0\"><Cards>") + copied
                                  + QStringLiteral("</Cards></Wallet>"));
}

void TestFragmentBuffer::copiesValuesInListOrder()
{
    Safe safe;
    FragmentBuffer buffer;
    const NodeList values = safe.card.Children();
    // A null handle stands for a row without node, such as a category's description.
    QVERIFY(buffer.CopyNodes(QList<NodeHandle>{NodeHandle(), values.Item(1), values.Item(0)}));
    QCOMPARE(buffer.Kind(), FragmentKind::Values);
    // Three handles went in and the null one is skipped, which leaves two texts.
    QCOMPARE(buffer.Texts().Count(), 2);

    SafeDocument other = ParseOrFail(
        QStringLiteral("<Wallet><Cards><Category><Card><Value Name=\"PIN\">1</Value></Card>"
                       "</Category></Cards></Wallet>"));
    const NodeHandle card = CardsElement(other).FirstChild().FirstChild();
    QCOMPARE(buffer.PasteInto(card).size(), 2);
    // The value already in the card stays first; the pasted ones follow it as they were listed,
    // Password before Login.
    QCOMPARE(card.XmlText(), QStringLiteral("<Card><Value Name=\"PIN\">1</Value><Value "
                                            "Name=\"Password\">pw</Value><Value "
                                            "Name=\"Login\">me</Value></Card>"));
}

void TestFragmentBuffer::copyWithoutTextKeepsBuffer()
{
    Safe safe;
    FragmentBuffer buffer;
    QVERIFY(buffer.CopyNodes(safe.card, FragmentKind::Card));
    const QString before = buffer.Texts().CopyAt(0);
    // Four copies that yield no text: an empty list, a list with only a null handle, a null node,
    // and a real node with kind None. Each must return false and leave the earlier card in place,
    // so a failed copy never costs the user the previous one.
    QVERIFY(!buffer.CopyNodes(QList<NodeHandle>{}));
    QVERIFY(!buffer.CopyNodes(QList<NodeHandle>{NodeHandle()}));
    QVERIFY(!buffer.CopyNodes(NodeHandle(), FragmentKind::Category));
    QVERIFY(!buffer.CopyNodes(safe.mail, FragmentKind::None));
    QCOMPARE(buffer.Kind(), FragmentKind::Card);
    QCOMPARE(buffer.Texts().Count(), 1);
    QCOMPARE(buffer.Texts().CopyAt(0), before);
    // Neither an empty buffer nor a null target is an error for PasteInto; both give an empty
    // list.
    QVERIFY(FragmentBuffer().PasteInto(safe.bank).isEmpty());
    QVERIFY(buffer.PasteInto(NodeHandle()).isEmpty());
}

// Runs without a GUI application. The generated moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFragmentBuffer)
#include "tst_FragmentBuffer.moc"
