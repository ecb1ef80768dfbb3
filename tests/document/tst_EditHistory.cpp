/*
 * Checks that document changes are recorded as steps which can be undone and redone, and that the
 * history of these steps knows when the safe matches its saved state. A DocumentEdit is opened,
 * Run changes the tree through the ordinary document functions, and Finish hands back an EditStep,
 * or null if nothing changed. Steps are tried alone first, then pushed to an EditHistory. The main
 * yardstick is the document's full text, compared before and after; handle comparisons add that
 * the same nodes return. Steps must be undone in reverse order, since each one builds on the tree
 * the earlier ones left.
 */
#include "document/CardTemplates.h"
#include "document/DocumentAccess.h"
#include "document/DocumentEdit.h"
#include "document/EditHistory.h"
#include "document/FragmentBuffer.h"
#include "document/PasswordRefresh.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include "DocumentTestSupport.h"

#include <QTest>

namespace {

// "Mail" holds a sub-category and a card with a password that may be changed, a value
// without text and one with a child element; "Bank" is empty and has no description.
const QString kSafe = QStringLiteral(
    "<Wallet Version=\"1.0\"><Cards><Category Name=\"Mail\" Descr=\"post\"><Category "
    "Name=\"Sub\" Descr=\"\"/><Card Name=\"Home\"><Value Name=\"Login\">me</Value><Value "
    "Name=\"Password\">pw &amp; &lt;x&gt;</Value><Value "
    "Name=\"AutoChangePassword\">Yes</Value><Value Name=\"ActualPassword\">Yes</Value><Value "
    "Name=\"Empty\"/><Value Name=\"Mixed\">a<b>c</b>d</Value></Card></Category><Category "
    "Name=\"Bank\"/></Cards></Wallet>");

// Adds access to the card's values by position: 0 Login, 1 Password, 2 AutoChangePassword, 3
// ActualPassword, 4 Empty, 5 Mixed. The position is looked up at the time of the call, so it
// shifts once a value has been removed.
struct Safe : DocumentTest::MailSafe
{
    Safe()
        : MailSafe(kSafe)
    {}
    NodeHandle Value(int index) const { return card.Children().Item(index); }
};

// One entry per kind of change that a step must be able to reverse. A new entry needs a case in
// Run and a row in undoAndRedoRestoreTheText_data to be covered.
enum class Operation {
    RenameCard,
    AddDescription,
    EditValueText,
    FillEmptyValue,
    EmptyValue,
    ReplaceMixedContent,
    DeleteCard,
    DeleteCategoryWithSubtree,
    DeleteValueInMiddle,
    MoveCardToOtherCategory,
    MoveCategoryIntoSibling,
    PasteCopiedCategory,
    AddCardFromTemplate,
    AddCategory,
    ChangeAllPasswords,
    SeveralParts,
};

// Stands in for the password generator. The counter lives as long as the test program, so results
// differ from call to call: gen-1, gen-2 and so on. A redo that generated afresh instead of
// restoring would therefore show in the text.
QString Generated()
{
    static int count = 0;
    return QStringLiteral("gen-%1").arg(++count);
}

// Carries out the change without recording it; the caller must have a DocumentEdit open. Results
// are dropped because the tests judge success by the step and the text.
void Run(Operation operation, Safe &safe)
{
    switch (operation) {
    case Operation::RenameCard:
        (void)SetAttributeText(safe.card, Schema::kNameAttribute, QStringLiteral("Work"));
        break;
    case Operation::AddDescription:
        (void)SetAttributeText(safe.bank, Schema::kDescriptionAttribute, QStringLiteral("money"));
        break;
    case Operation::EditValueText:
        (void)safe.Value(1).SetText(QStringLiteral("new & <better>"));
        break;
    case Operation::FillEmptyValue:
        (void)safe.Value(4).SetText(QStringLiteral("now filled"));
        break;
    case Operation::EmptyValue:
        (void)safe.Value(0).SetText(QString());
        break;
    // This value holds text, an element and text again, so undo has to bring back more than a
    // string.
    case Operation::ReplaceMixedContent:
        (void)safe.Value(5).SetText(QStringLiteral("plain"));
        break;
    case Operation::DeleteCard:
        (void)safe.mail.RemoveChild(safe.card);
        break;
    // Mail stands before Bank, so undo has to put it back in its old place; appending it at the
    // end would change the text.
    case Operation::DeleteCategoryWithSubtree:
        (void)safe.cards.RemoveChild(safe.mail);
        break;
    case Operation::DeleteValueInMiddle:
        (void)safe.card.RemoveChild(safe.Value(2));
        break;
    // Appending a node that already has a parent moves it, so the step covers both its leaving
    // Mail and its arrival in Bank.
    case Operation::MoveCardToOtherCategory:
        (void)safe.bank.AppendChild(safe.card);
        break;
    case Operation::MoveCategoryIntoSibling:
        (void)safe.bank.AppendChild(safe.mail);
        break;
    // Sub lies inside Mail. A move there would be refused, but a copy is allowed, so Mail ends up
    // with a copy of itself two levels down.
    case Operation::PasteCopiedCategory: {
        FragmentBuffer buffer;
        (void)buffer.CopyNodes(safe.mail, FragmentKind::Category);
        (void)buffer.PasteInto(safe.sub);
        break;
    }
    case Operation::AddCardFromTemplate:
        (void)MakeCardFromTemplate(FindCardTemplate(QStringLiteral("Login")), QStringLiteral("New"),
                                   safe.bank, Generated);
        break;
    case Operation::AddCategory:
        (void)safe.cards.AppendChild(
            NewCategory(safe.document, QStringLiteral("Fresh"), QStringLiteral("d")));
        break;
    case Operation::ChangeAllPasswords:
        (void)RefreshPasswordsBelow(safe.cards, Generated);
        break;
    // The order matters: the card goes to Bank first, so it survives the removal of Mail at the
    // end. Undo must run the four parts backwards, or the card would have no Mail to return to.
    case Operation::SeveralParts:
        (void)safe.bank.AppendChild(safe.card);
        (void)SetAttributeText(safe.card, Schema::kNameAttribute, QStringLiteral("Moved"));
        (void)safe.card.AppendChild(NewValue(safe.document, QStringLiteral("N"), "v"));
        (void)safe.cards.RemoveChild(safe.mail);
        break;
    }
}

// Runs one operation as one recorded step.
std::unique_ptr<EditStep> Recorded(Safe &safe, Operation operation, const QString &name)
{
    // Must be open before Run, since changes made earlier would not belong to the step.
    DocumentEdit edit(safe.document, name);
    Run(operation, safe);
    return edit.Finish();
}

} // namespace

class TestEditHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoRestoreTheText_data();
    void undoAndRedoRestoreTheText();
    void failedChangeRecordsNothing();
    void nestedEditJoinsTheOuterOne();
    void undoAllThenRedoAll();
    void heldHandlesSeeTheRestoredNodes();
    void focusFollowsTheChange();
    void cleanStateFollowsUndoAndRedo();
    void newStepAfterUndoMakesSavedStateUnreachable();
    void oldestStepIsDroppedBeyondTheLimit();
    void clearForgetsEverything();
};

void TestEditHistory::undoAndRedoRestoreTheText_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("rename card") << Operation::RenameCard;
    QTest::newRow("add missing description") << Operation::AddDescription;
    QTest::newRow("edit value text") << Operation::EditValueText;
    QTest::newRow("fill value without text") << Operation::FillEmptyValue;
    QTest::newRow("empty a value") << Operation::EmptyValue;
    QTest::newRow("replace mixed content") << Operation::ReplaceMixedContent;
    QTest::newRow("delete card") << Operation::DeleteCard;
    QTest::newRow("delete category with subtree") << Operation::DeleteCategoryWithSubtree;
    QTest::newRow("delete value in the middle") << Operation::DeleteValueInMiddle;
    QTest::newRow("move card") << Operation::MoveCardToOtherCategory;
    QTest::newRow("move category") << Operation::MoveCategoryIntoSibling;
    QTest::newRow("paste copied category into its child") << Operation::PasteCopiedCategory;
    QTest::newRow("add card from template") << Operation::AddCardFromTemplate;
    QTest::newRow("add category") << Operation::AddCategory;
    QTest::newRow("change all passwords") << Operation::ChangeAllPasswords;
    QTest::newRow("several parts in one step") << Operation::SeveralParts;
}

void TestEditHistory::undoAndRedoRestoreTheText()
{
    QFETCH(Operation, operation);
    Safe safe;
    const QByteArray before = safe.document.XmlUtf8();
    std::unique_ptr<EditStep> step = Recorded(safe, operation, QStringLiteral("Step"));
    // Finish gives null when nothing was recorded, so this also stops the test before the pointer
    // is used.
    QVERIFY(step);
    const QByteArray after = safe.document.XmlUtf8();
    // Without this check an operation that did nothing would pass the comparisons below.
    QVERIFY(after != before);
    // Twice round, so a step that loses what it swapped shows on the second pass.
    for (int round = 0; round < 2; ++round) {
        step->Undo();
        QCOMPARE(safe.document.XmlUtf8(), before);
        step->Redo();
        QCOMPARE(safe.document.XmlUtf8(), after);
    }
}

void TestEditHistory::failedChangeRecordsNothing()
{
    Safe safe;
    DocumentEdit edit(safe.document, QStringLiteral("Move"));
    // Refused because Mail contains Sub; the move would put a node inside its own subtree.
    QVERIFY(safe.sub.AppendChild(safe.mail).IsNull());
    // Refused because the card is a child of Mail, not of Bank.
    QVERIFY(safe.bank.RemoveChild(safe.card) != DomCode::Ok);
    QVERIFY(!edit.Finish());
    // Comparing with the source text works because kSafe is written just as the document writes
    // itself, down to self-closed empty elements.
    QCOMPARE(safe.document.XmlText(), kSafe);
}

void TestEditHistory::nestedEditJoinsTheOuterOne()
{
    Safe safe;
    DocumentEdit outer(safe.document, QStringLiteral("Outer"));
    Run(Operation::RenameCard, safe);
    {
        DocumentEdit inner(safe.document, QStringLiteral("Inner"));
        // Only the outermost edit records. The inner one yields no step of its own, and its
        // deletion goes into the outer step together with the rename.
        QVERIFY(!inner.IsRecording());
        Run(Operation::DeleteCard, safe);
        QVERIFY(!inner.Finish());
    }
    std::unique_ptr<EditStep> step = outer.Finish();
    QVERIFY(step);
    QCOMPARE(step->Name(), QStringLiteral("Outer"));
    // A single undo takes back both the rename and the deletion.
    step->Undo();
    QCOMPARE(safe.document.XmlText(), kSafe);
}

void TestEditHistory::undoAllThenRedoAll()
{
    Safe safe;
    EditHistory history;
    // Entry 0 is the opened safe and entry i the text after i steps, so the loops can check the
    // text by index: four undos lead to 3, 2, 1, 0 and four redos to 1, 2, 3, 4.
    QList<QByteArray> texts{safe.document.XmlUtf8()};
    for (Operation operation :
         {Operation::EditValueText, Operation::MoveCardToOtherCategory,
          Operation::ChangeAllPasswords, Operation::DeleteCategoryWithSubtree}) {
        history.Push(Recorded(safe, operation, QStringLiteral("Step")));
        texts.append(safe.document.XmlUtf8());
    }
    QCOMPARE(history.Count(), 4);
    for (int i = 3; i >= 0; --i) {
        QVERIFY(history.Undo());
        QCOMPARE(safe.document.XmlUtf8(), texts.at(i));
    }
    // At either end of the history the call returns false instead of failing.
    QVERIFY(!history.Undo());
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(history.Redo());
        QCOMPARE(safe.document.XmlUtf8(), texts.at(i));
    }
    QVERIFY(!history.Redo());
}

void TestEditHistory::heldHandlesSeeTheRestoredNodes()
{
    Safe safe;
    const NodeHandle login = safe.Value(0);
    std::unique_ptr<EditStep> step = Recorded(safe, Operation::DeleteCard, QStringLiteral("Del"));
    QVERIFY(safe.card.Parent().IsNull());
    step->Undo();
    // The handles were taken before the deletion. Undo must reattach these very nodes, not rebuild
    // equal ones, or handles held elsewhere would point at detached leftovers.
    QCOMPARE(safe.card.Parent(), safe.mail);
    QCOMPARE(login.Parent(), safe.card);
    QCOMPARE(login.Text(), QStringLiteral("me"));
}

void TestEditHistory::focusFollowsTheChange()
{
    Safe safe;
    std::unique_ptr<EditStep> deleted = Recorded(safe, Operation::DeleteCard, QStringLiteral("D"));
    // The focus depends on the step's current direction: a deleted node cannot be shown, so its
    // parent is named; after undo the node itself is.
    QCOMPARE(deleted->FocusNode(), safe.mail);
    deleted->Undo();
    QCOMPARE(deleted->FocusNode(), safe.card);
    std::unique_ptr<EditStep> added = Recorded(safe, Operation::AddCategory, QStringLiteral("A"));
    // Cards holds Mail at 0 and Bank at 1, so the appended category is at 2.
    const NodeHandle fresh = safe.cards.Children().Item(2);
    QCOMPARE(added->FocusNode(), fresh);
    added->Undo();
    QCOMPARE(added->FocusNode(), safe.cards);
    std::unique_ptr<EditStep> edited
        = Recorded(safe, Operation::EditValueText, QStringLiteral("E"));
    QCOMPARE(edited->FocusNode(), safe.Value(1));
}

void TestEditHistory::cleanStateFollowsUndoAndRedo()
{
    Safe safe;
    EditHistory history;
    QVERIFY(history.IsClean());
    history.Push(Recorded(safe, Operation::RenameCard, QStringLiteral("Edit")));
    QVERIFY(!history.IsClean());
    // Marks the state after one step as saved. From here the position alone decides: two steps is
    // not clean, one is, none is not, and redoing passes through one and two again.
    history.SetClean();
    history.Push(Recorded(safe, Operation::DeleteCard, QStringLiteral("Delete")));
    QVERIFY(!history.IsClean());
    QCOMPARE(history.UndoName(), QStringLiteral("Delete"));
    (void)history.Undo();
    QVERIFY(history.IsClean());
    QCOMPARE(history.RedoName(), QStringLiteral("Delete"));
    QCOMPARE(history.UndoName(), QStringLiteral("Edit"));
    (void)history.Undo();
    QVERIFY(!history.IsClean());
    (void)history.Redo();
    QVERIFY(history.IsClean());
    (void)history.Redo();
    QVERIFY(!history.IsClean());
}

void TestEditHistory::newStepAfterUndoMakesSavedStateUnreachable()
{
    Safe safe;
    EditHistory history;
    history.Push(Recorded(safe, Operation::RenameCard, QStringLiteral("Edit")));
    history.SetClean();
    (void)history.Undo();
    // This replaces the undone rename, so the history is again one step long, as it was when
    // saved, but with other content. Comparing positions alone would wrongly report it as clean.
    history.Push(Recorded(safe, Operation::AddCategory, QStringLiteral("Add")));
    QVERIFY(!history.CanRedo());
    QVERIFY(!history.IsClean());
    (void)history.Undo();
    QVERIFY(!history.IsClean());
    QVERIFY(!history.CanUndo());
}

void TestEditHistory::oldestStepIsDroppedBeyondTheLimit()
{
    Safe safe;
    EditHistory history;
    QVERIFY(history.Limit() >= 100);
    QByteArray afterFirstFive;
    // Runs five steps past the limit. The names are the numbers 0, 1, 2 and so on, so each round
    // really changes the text and yields a step.
    for (int i = 0; i < history.Limit() + 5; ++i) {
        DocumentEdit edit(safe.document, QStringLiteral("Rename %1").arg(i));
        (void)SetAttributeText(safe.bank, Schema::kNameAttribute, QString::number(i));
        history.Push(edit.Finish());
        // Rounds 0 to 4 are the five steps that will be dropped, so undo can reach back to this
        // text and no further. With a limit of 100, 105 steps are made and 100 undone, which
        // leaves Bank named 4.
        if (i == 4)
            afterFirstFive = safe.document.XmlUtf8();
    }
    QCOMPARE(history.Count(), history.Limit());
    int undone = 0;
    while (history.Undo())
        ++undone;
    QCOMPARE(undone, history.Limit());
    QCOMPARE(safe.document.XmlUtf8(), afterFirstFive);
    // The saved state (the opened safe) went with the dropped steps.
    QVERIFY(!history.IsClean());
}

void TestEditHistory::clearForgetsEverything()
{
    Safe safe;
    EditHistory history;
    history.Push(Recorded(safe, Operation::RenameCard, QStringLiteral("Edit")));
    // A null step is ignored, so the result of an edit that changed nothing can be pushed without
    // a check.
    history.Push(nullptr);
    QCOMPARE(history.Count(), 1);
    history.Clear();
    QVERIFY(!history.CanUndo());
    QVERIFY(!history.CanRedo());
    // Clearing makes the present state the clean one, even though the rename was not undone.
    QVERIFY(history.IsClean());
    QVERIFY(history.UndoName().isEmpty());
}

QTEST_GUILESS_MAIN(TestEditHistory)
#include "tst_EditHistory.moc"
