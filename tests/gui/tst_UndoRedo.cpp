#include "EditingFixture.h"

#include <QAction>

using namespace EditingTest;
using namespace GuiTest;

namespace {

// Mail carries a password and AutoChangePassword set to Yes, which gives the password commands a
// card to work on. Bank has exactly two values, and Prepare reaches them as children 0 and 1, so
// their number and place matter.
const QString kSafe
    = QStringLiteral("<Category Name=\"Web\" Descr=\"Sites\">"
                     "<Card Name=\"Mail\"><Value Name=\"Login\">me</Value>"
                     "<Value Name=\"Password\">old</Value>"
                     "<Value Name=\"AutoChangePassword\">Yes</Value>"
                     "<Value Name=\"ActualPassword\">Yes</Value></Card>"
                     "<Category Name=\"Shops\" Descr=\"\"><Card Name=\"Books\"/></Category>"
                     "</Category>"
                     "<Card Name=\"Bank\"><Value Name=\"PIN\">1234</Value>"
                     "<Value Name=\"Note\">x</Value></Card>");

// What a row of the command table does before its command: what it selects, and what the
// person answers when the command asks.
enum class Script {
    TwoFields,
    OneField,
    LoginCard,
    Yes,
    // For commands that show two message boxes in a row; the answers are used in the order they
    // were queued.
    YesThenOk,
    // This and the next three fill the copy buffer and queue no answer, as the paste commands they
    // go with ask nothing in these tests.
    CopyShopsFirst,
    CopyBankValuesFirst,
    CutMailFirst,
    CutBankValuesFirst,
    // Besides queueing the new texts, this selects the row to edit, so the card must already be
    // current.
    EditValueRow,
};

void Prepare(Fixture &f, Script script)
{
    ViewController &views = *f.State().views;
    switch (script) {
    case Script::TwoFields:
        QueueTwoFields(QStringLiteral("New"), QStringLiteral("d"));
        break;
    case Script::OneField:
        QueueFields({{QStringLiteral("text"), QStringLiteral("Renamed")}});
        break;
    case Script::LoginCard:
        QueueFields({{QStringLiteral("cardName"), QStringLiteral("Fresh")}});
        break;
    case Script::Yes:
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        break;
    case Script::YesThenOk:
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        MessageBox::QueueAnswer(MessageBox::Answer::Ok);
        break;
    case Script::CopyShopsFirst:
        QVERIFY(views.CopyBuffer().CopyNodes(CategoryTree::NodeOf(f.Item("Shops")),
                                             FragmentKind::Category));
        break;
    case Script::CopyBankValuesFirst:
    case Script::CutBankValuesFirst: {
        const NodeHandle bank = CategoryTree::NodeOf(f.Item("Bank"));
        const QList<NodeHandle> values{bank.Children().Item(0), bank.Children().Item(1)};
        QVERIFY(script == Script::CutBankValuesFirst ? views.CopyBuffer().CutNodes(values)
                                                     : views.CopyBuffer().CopyNodes(values));
        break;
    }
    case Script::CutMailFirst:
        QVERIFY(
            views.CopyBuffer().CutNodes(CategoryTree::NodeOf(f.Item("Mail")), FragmentKind::Card));
        break;
    case Script::EditValueRow:
        f.SelectRows({1});
        QueueTwoFields(QStringLiteral("Password"), QStringLiteral("changed"));
        break;
    }
}

// The action's text as shown, without the mark of its Alt key.
QString TextOf(const QAction *action)
{
    // Every ampersand is removed, so "&Undo" becomes "Undo". This suits step names that contain no
    // ampersand of their own.
    return QString(action->text()).remove(QLatin1Char('&'));
}

// Finds the action by the command number stored in its data, not by its text, since the texts of
// Undo and Redo change with each step. Returns null when no action carries the number, and the
// callers use the result without a check.
QAction *ActionOf(QWidget *window, CommandId command)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->data().toInt() == int(command))
            return action;
    }
    return nullptr;
}

} // namespace

// Every change of the safe taken back and made again from the Edit menu, with the views
// and the changed flag following.
class UndoRedoTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(OpenFresh(kSafe)); }

    // The table test ends right after a redo, with the safe changed, so closing has to drop those
    // changes.
    void cleanup() { DropChangesAndClose(); }

    void everyCommandIsUndoneAndRedone_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<Script>("script");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("step");
        QTest::newRow("add category")
            << "Web" << Script::TwoFields << int(CommandId::AddCategory) << "Add Category";
        QTest::newRow("add card") << "Web" << Script::LoginCard << int(CommandId::AddCard)
                                  << "Add Card";
        QTest::newRow("edit category")
            << "Web" << Script::TwoFields << int(CommandId::EditCategory) << "Edit";
        QTest::newRow("edit card")
            << "Mail" << Script::OneField << int(CommandId::EditCard) << "Edit";
        QTest::newRow("delete category")
            << "Web" << Script::Yes << int(CommandId::DeleteCategory) << "Delete";
        QTest::newRow("delete card")
            << "Bank" << Script::Yes << int(CommandId::DeleteCard) << "Delete";
        QTest::newRow("paste category")
            << "Safe" << Script::CopyShopsFirst << int(CommandId::PasteIntoCategory) << "Paste";
        QTest::newRow("add value")
            << "Bank" << Script::TwoFields << int(CommandId::AddValueToCard) << "Add Value";
        QTest::newRow("edit value")
            << "Mail" << Script::EditValueRow << int(CommandId::EditValue) << "Edit";
        // The script selects no row here, so the command acts on the row that is selected when
        // Bank becomes current.
        QTest::newRow("delete values")
            << "Bank" << Script::Yes << int(CommandId::DeleteValues) << "Delete";
        QTest::newRow("paste values")
            << "Mail" << Script::CopyBankValuesFirst << int(CommandId::PasteValues) << "Paste";
        QTest::newRow("change card password")
            << "Mail" << Script::YesThenOk << int(CommandId::ChangeCardPassword)
            << "Change Password";
        QTest::newRow("change all passwords")
            << "Safe" << Script::YesThenOk << int(CommandId::ChangeAllPasswords)
            << "Change All Passwords";
        // This is the same command as in the paste category row, but the buffer was filled by a
        // cut, and so the step is called Move. It is a single step: one undo must both take the
        // card out of Shops and put it back after the Web tag, or the XML would not match.
        QTest::newRow("move card by cut and paste")
            << "Shops" << Script::CutMailFirst << int(CommandId::PasteIntoCategory) << "Move";
        QTest::newRow("move values by cut and paste")
            << "Mail" << Script::CutBankValuesFirst << int(CommandId::PasteValues) << "Move";
    }

    void everyCommandIsUndoneAndRedone()
    {
        QFETCH(QString, at);
        QFETCH(Script, script);
        QFETCH(int, command);
        QFETCH(QString, step);
        MainWindow &window = *F().program.window;
        SafeSession &session = State().session;
        F().Select(at);
        const QByteArray before = session.Document().XmlUtf8();
        Prepare(F(), script);
        Window().Dispatch(CommandId(command));
        const QByteArray after = session.Document().XmlUtf8();
        QVERIFY(after != before);
        QCOMPARE(session.History().UndoName(), step);
        QCOMPARE(TextOf(ActionOf(&window, CommandId::Undo)), "Undo " + step);
        for (int round = 0; round < 2; ++round) {
            window.Dispatch(CommandId::Undo);
            QCOMPARE(session.Document().XmlUtf8(), before);
            QVERIFY(!session.IsChanged());
            QCOMPARE(TextOf(ActionOf(&window, CommandId::Redo)), "Redo " + step);
            window.Dispatch(CommandId::Redo);
            QCOMPARE(session.Document().XmlUtf8(), after);
            QVERIFY(session.IsChanged());
        }
        // The views show the safe as it now is.
        const QStringList tree = F().Tree();
        window.Dispatch(CommandId::Undo);
        window.Dispatch(CommandId::Redo);
        QCOMPARE(F().Tree().replaceInStrings("*", ""), QStringList(tree).replaceInStrings("*", ""));
    }

    void undoShowsTheChangedItem()
    {
        MainWindow &window = *F().program.window;
        F().Select("Mail");
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        Window().Dispatch(CommandId::DeleteCard);
        QVERIFY(!F().Item("Mail"));
        window.Dispatch(CommandId::Undo);
        QCOMPARE(F().CurrentText(), QStringLiteral("Mail"));
        QCOMPARE(F().Rows().size(), 4);
        // A value edit brings back its card with the value's row selected.
        F().Select("Mail");
        F().SelectRows({1});
        QueueTwoFields(QStringLiteral("Password"), QStringLiteral("changed"));
        Window().Dispatch(CommandId::EditValue);
        F().Select("Safe");
        window.Dispatch(CommandId::ShowValues);
        window.Dispatch(CommandId::Undo);
        QCOMPARE(F().CurrentText(), QStringLiteral("Mail"));
        QCOMPARE(F().Rows().at(1), QStringLiteral("[Password=old]"));
        QCOMPARE(F().Rows().at(0), QStringLiteral("Login=me"));
    }

    void changedFlagFollowsSaveUndoAndRedo()
    {
        MainWindow &window = *F().program.window;
        SafeSession &session = State().session;
        F().Select("Bank");
        QueueFields({{QStringLiteral("text"), QStringLiteral("Bank 2")}});
        Window().Dispatch(CommandId::EditCard);
        QVERIFY(session.IsChanged());
        window.Dispatch(CommandId::Save);
        QVERIFY(!session.IsChanged());
        window.Dispatch(CommandId::Undo);
        QVERIFY(session.IsChanged());
        window.Dispatch(CommandId::Redo);
        QVERIFY(!session.IsChanged());
        F().Select("Bank 2");
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        Window().Dispatch(CommandId::DeleteCard);
        QVERIFY(session.IsChanged());
        window.Dispatch(CommandId::Undo);
        QVERIFY(!session.IsChanged());
        // Back at the saved state, leaving asks nothing.
        (void)MessageBox::TakeShown();
        window.close();
        QVERIFY(MessageBox::TakeShown().isEmpty());
    }

    void undoNeedsEditingAndOpeningEmptiesTheHistory()
    {
        MainWindow &window = *F().program.window;
        SafeSession &session = State().session;
        F().Select("Bank");
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        Window().Dispatch(CommandId::DeleteCard);
        const QByteArray deleted = session.Document().XmlUtf8();
        window.Dispatch(CommandId::EnableEditing);
        QVERIFY(!ActionOf(&window, CommandId::Undo)->isEnabled());
        window.Dispatch(CommandId::Undo);
        QCOMPARE(session.Document().XmlUtf8(), deleted);
        window.Dispatch(CommandId::EnableEditing);
        QVERIFY(ActionOf(&window, CommandId::Undo)->isEnabled());
        // Another safe starts with nothing to undo; the question about the changes is No.
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        QVERIFY(F().Open(kSafe, QStringLiteral("other.cfl")));
        QVERIFY(!session.History().CanUndo());
        QCOMPARE(ActionOf(&window, CommandId::Undo)->text(), QStringLiteral("&Undo"));
        QVERIFY(!ActionOf(&window, CommandId::Undo)->isEnabled());
    }
};

COFFREL_GUI_TEST_MAIN(UndoRedoTest)
#include "tst_UndoRedo.moc"
