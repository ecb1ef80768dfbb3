/*
 * Exercises FragmentBuffer and the node moves under it on a fresh MailSafe for each test. A node
 * is cut or copied into the buffer and pasted into a target; comparing handles tells a move, which
 * returns the same node, from a copy, which returns a new one. IsCut tracks whether a cut is still
 * pending: a successful paste, a new copy or CancelCut ends it, while a refused paste leaves it
 * standing. The last test calls CanMoveInto, MoveInto and CopyInto directly.
 */
#include "document/DocumentAccess.h"
#include "document/FragmentBuffer.h"
#include "document/NodeMoves.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include "DocumentTestSupport.h"

#include <QTest>

using Safe = DocumentTest::MailSafe;

namespace {

// Lists direct children in document order; deeper levels are left out, so a moved subtree shows as
// one name.
QStringList NamesBelow(const NodeHandle &node)
{
    QStringList names;
    const NodeList children = node.Children();
    for (int index = 0; index < children.Count(); ++index)
        names.append(NameOf(children.Item(index)));
    return names;
}

} // namespace

// Cut in the copy buffer and the moves behind it: a paste after a cut moves the very nodes,
// never into their own subtree, and falls back to copies once they left the safe.
class TestCutBuffer : public QObject
{
    Q_OBJECT

private slots:
    void pasteAfterCutMovesOnce();
    void cutValuesMoveInTheirOrder();
    void cutRefusesItsOwnSubtree_data();
    void cutRefusesItsOwnSubtree();
    void cutNodeGoneFromTheSafePastesACopy();
    void copyEndsTheCut();
    void copyIntoOwnSubtreeIsAllowed();
};

void TestCutBuffer::pasteAfterCutMovesOnce()
{
    Safe safe;
    FragmentBuffer buffer;
    QVERIFY(buffer.CutNodes(safe.card, FragmentKind::Card));
    QVERIFY(buffer.IsCutNode(safe.card));
    QVERIFY(buffer.MovesInto(safe.bank));
    const QList<NodeHandle> moved = buffer.PasteInto(safe.bank);
    // Handles compare by node, so this holds for a real move and would fail for an equal copy.
    QCOMPARE(moved, QList<NodeHandle>{safe.card});
    QCOMPARE(safe.card.Parent(), safe.bank);
    QCOMPARE(NamesBelow(safe.mail), QStringList{"Sub"});
    QVERIFY(!buffer.IsCut());
    // The cut is over: pasting again adds a copy, the moved card stays where it went.
    const QList<NodeHandle> copied = buffer.PasteInto(safe.mail);
    QCOMPARE(copied.size(), 1);
    QVERIFY(copied.first() != safe.card);
    // The copy is appended behind "Sub", which had been the only child since the card moved away.
    QCOMPARE(NamesBelow(safe.mail), (QStringList{"Sub", "Home"}));
    QCOMPARE(NamesBelow(safe.bank), QStringList{"Home"});
}

void TestCutBuffer::cutValuesMoveInTheirOrder()
{
    Safe safe;
    FragmentBuffer buffer;
    // Both handles are taken before the paste, because the positions under the card change as its
    // values leave.
    const NodeHandle login = safe.card.Children().Item(0);
    const NodeHandle password = safe.card.Children().Item(1);
    QVERIFY(buffer.CutNodes(QList<NodeHandle>{login, password}));
    // The new card is attached to Bank first, so the values move to a target inside the safe.
    NodeHandle other = safe.bank.AppendChild(safe.document.NewElement(Schema::kCardElement));
    QVERIFY(buffer.MovesInto(other));
    QCOMPARE(buffer.PasteInto(other), (QList<NodeHandle>{login, password}));
    QCOMPARE(NamesBelow(other), (QStringList{"Login", "Password"}));
    QVERIFY(safe.card.Children().IsEmpty());
}

void TestCutBuffer::cutRefusesItsOwnSubtree_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("refused");
    QTest::newRow("itself") << "Mail" << true;
    QTest::newRow("its sub-category") << "Sub" << true;
    QTest::newRow("a sibling") << "Bank" << false;
    // Cards is already the parent of Mail; pasting there is still accepted and ends with the same
    // parent.
    QTest::newRow("Cards") << "Cards" << false;
}

void TestCutBuffer::cutRefusesItsOwnSubtree()
{
    QFETCH(QString, target);
    QFETCH(bool, refused);
    Safe safe;
    // Any name but the first three selects Cards, so a new row for another node needs its own
    // branch here.
    const NodeHandle node = target == "Mail"   ? safe.mail
                            : target == "Sub"  ? safe.sub
                            : target == "Bank" ? safe.bank
                                               : safe.cards;
    FragmentBuffer buffer;
    QVERIFY(buffer.CutNodes(safe.mail, FragmentKind::Category));
    QCOMPARE(buffer.RefusesTarget(node), refused);
    const QString before = safe.document.XmlText();
    const QList<NodeHandle> pasted = buffer.PasteInto(node);
    QCOMPARE(pasted.isEmpty(), refused);
    if (refused) {
        // A refusal must come before any change: the whole safe reads as it did, and the cut can
        // still be pasted elsewhere.
        QCOMPARE(safe.document.XmlText(), before);
        QVERIFY(buffer.IsCut());
    } else {
        QCOMPARE(safe.mail.Parent(), node);
    }
}

void TestCutBuffer::cutNodeGoneFromTheSafePastesACopy()
{
    Safe safe;
    FragmentBuffer buffer;
    QVERIFY(buffer.CutNodes(safe.card, FragmentKind::Card));
    // Takes the card out of the tree behind the buffer's back; its handle stays usable and is read
    // again below.
    QCOMPARE(safe.mail.RemoveChild(safe.card), DomCode::Ok);
    QVERIFY(!IsInSafe(safe.card));
    // A missing source is no reason to refuse the target, since the paste can still add a copy.
    QVERIFY(!buffer.RefusesTarget(safe.bank));
    const QList<NodeHandle> pasted = buffer.PasteInto(safe.bank);
    QCOMPARE(pasted.size(), 1);
    QVERIFY(pasted.first() != safe.card);
    QCOMPARE(pasted.first().XmlText(), safe.card.XmlText());
    // Falling back to a copy uses up the cut just as a move does.
    QVERIFY(!buffer.IsCut());
}

void TestCutBuffer::copyEndsTheCut()
{
    Safe safe;
    FragmentBuffer buffer;
    QVERIFY(buffer.CutNodes(safe.card, FragmentKind::Card));
    // Copying another node replaces the pending cut, even though it is of a different kind.
    QVERIFY(buffer.CopyNodes(safe.sub, FragmentKind::Category));
    QVERIFY(!buffer.IsCut());
    QVERIFY(buffer.CutNodes(safe.card, FragmentKind::Card));
    buffer.CancelCut();
    QVERIFY(!buffer.IsCut());
    // CancelCut drops the move but keeps the content: the buffer still holds a card, which would
    // now be pasted as a copy.
    QCOMPARE(buffer.Kind(), FragmentKind::Card);
    QVERIFY(!buffer.MovesInto(safe.bank));
}

void TestCutBuffer::copyIntoOwnSubtreeIsAllowed()
{
    Safe safe;
    // Sub lies inside Mail, so moving Mail there would make it its own descendant; MoveInto
    // refuses with an empty list.
    QVERIFY(!CanMoveInto(safe.sub, {safe.mail}));
    QVERIFY(MoveInto(safe.sub, {safe.mail}).isEmpty());
    const QList<NodeHandle> copies = CopyInto(safe.sub, {safe.mail});
    QCOMPARE(copies.size(), 1);
    // The copy sits below Sub as a single child while the original Mail stays under Cards.
    QCOMPARE(NamesBelow(safe.sub), QStringList{"Mail"});
    QCOMPARE(safe.mail.Parent(), safe.cards);
}

// Runs without a GUI application, so the tests here must not use widgets or the clipboard.
QTEST_GUILESS_MAIN(TestCutBuffer)
#include "tst_CutBuffer.moc"
