#include "EditingFixture.h"

#include "resources/CommandRegistry.h"
#include "resources/Texts.h"
#include "views/MoveCommands.h"
#include "views/NodeDrag.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include <optional>

using namespace EditingTest;
using namespace GuiTest;

namespace {

// "Web" holds a card and a sub-category with a card; "Bank" is a card at the top level
// of "Money".
const QString kSafe
    = QStringLiteral("<Category Name=\"Web\" Descr=\"\">"
                     "<Card Name=\"Mail\"><Value Name=\"Login\">me</Value>"
                     "<Value Name=\"Note\">n</Value></Card>"
                     "<Category Name=\"Shops\" Descr=\"\"><Card Name=\"Books\"/></Category>"
                     "</Category>"
                     "<Category Name=\"Money\" Descr=\"\"><Card Name=\"Bank\">"
                     "<Value Name=\"PIN\">1234</Value></Card></Category>");

// The kind a dragged or cut item stands for, by its name in the fixture.
FragmentKind KindOf(const QString &name)
{
    if (name == "Login" || name == "Note")
        return FragmentKind::Values;
    return name == "Mail" || name == "Books" || name == "Bank" ? FragmentKind::Card
                                                               : FragmentKind::Category;
}

} // namespace

// Moving categories, cards and values by Cut and Paste and by drag and drop, under the
// rules of the copy buffer, each move one undoable step.
class MoveCommandsTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(OpenFresh(kSafe)); }

    void cleanup() { DropChangesAndClose(); }

    void moves_data()
    {
        QTest::addColumn<QString>("moved");  // a tree item, or a value of Mail
        QTest::addColumn<QString>("target"); // a tree item
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("parentAfter"); // the moved node's parent's Name
        QTest::newRow("category to the root") << "Shops"
                                              << "Safe" << true << "";
        QTest::newRow("category into another") << "Shops"
                                               << "Money" << true << "Money";
        QTest::newRow("category into itself") << "Web"
                                              << "Web" << false << "";
        QTest::newRow("category into its own subtree") << "Web"
                                                       << "Shops" << false << "";
        QTest::newRow("card into a category") << "Mail"
                                              << "Money" << true << "Money";
        QTest::newRow("card to the root") << "Mail"
                                          << "Safe" << false << "";
        QTest::newRow("card onto a card") << "Mail"
                                          << "Bank" << false << "";
        QTest::newRow("value onto another card") << "Note"
                                                 << "Bank" << true << "Bank";
        QTest::newRow("value onto a category") << "Note"
                                               << "Money" << false << "";
    }

    void moves()
    {
        QFETCH(QString, moved);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        QFETCH(QString, parentAfter);
        for (const bool byDrag : {false, true}) {
            const QByteArray before = State().session.Document().XmlUtf8();
            const NodeHandle node = NodeOf(moved);
            const bool done = byDrag ? Drop({node}, KindOf(moved), target, Qt::NoModifier)
                                     : CutAndPaste(moved, target);
            QCOMPARE(done, allowed);
            if (!allowed) {
                QCOMPARE(State().session.Document().XmlUtf8(), before);
                QVERIFY(!State().session.History().CanUndo());
                State().views->CopyBuffer().CancelCut();
                continue;
            }
            QCOMPARE(GetAttributeText(node.Parent(), Schema::kNameAttribute).text, parentAfter);
            QCOMPARE(State().session.History().UndoName(), Texts::kMoveStep);
            if (KindOf(moved) != FragmentKind::Values) {
                QCOMPARE(F().CurrentText(), moved);
                QCOMPARE(F().program.state->views->Tree()
                             ->findItems(moved, Qt::MatchExactly | Qt::MatchRecursive)
                             .size(),
                         1);
            }
            F().program.window->Dispatch(CommandId::Undo);
            QCOMPARE(State().session.Document().XmlUtf8(), before);
            QCOMPARE(F().CurrentText(), KindOf(moved) == FragmentKind::Values ? "Mail" : moved);
        }
    }

    // While a drag is over the tree, the item it would drop into is highlighted, and no
    // item when the drop would be refused; the highlight goes when the drag leaves.
    void dropTargetIsHighlighted_data() { moves_data(); }

    void dropTargetIsHighlighted()
    {
        QFETCH(QString, moved);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        CategoryTree *tree = State().views->Tree();
        std::unique_ptr<QMimeData> data(BeginNodeDrag({KindOf(moved), {NodeOf(moved)}}));
        bool taken = false;
        QVERIFY(DragOver(data.get(), target, Qt::NoModifier, &taken));
        QCOMPARE(taken, allowed);
        QCOMPARE(tree->DropTarget(), allowed ? F().Item(target) : nullptr);
        QDragLeaveEvent leave;
        QApplication::sendEvent(tree->viewport(), &leave);
        EndNodeDrag();
        QCOMPARE(tree->DropTarget(), nullptr);
    }

    void ctrlDropCopiesEvenIntoItsOwnSubtree()
    {
        const QString web = F().CardsXml();
        QVERIFY(Drop({NodeOf("Web")}, FragmentKind::Category, "Shops", Qt::ControlModifier));
        QVERIFY(NodeOf("Web").Parent().HasName(Schema::kCardsElement));
        QCOMPARE(F().program.state->views->Tree()
                     ->findItems("Web", Qt::MatchExactly | Qt::MatchRecursive)
                     .size(),
                 2);
        QCOMPARE(State().session.History().UndoName(), Texts::kCopyItem);
        F().program.window->Dispatch(CommandId::Undo);
        QCOMPARE(F().CardsXml(), web);
    }

    void nothingMovesWhileEditingIsOff()
    {
        QVERIFY(State().views->Tree()->dragEnabled());
        F().program.window->Dispatch(CommandId::EnableEditing);
        // No drag starts, and a drop from elsewhere is refused.
        QVERIFY(!State().views->Tree()->dragEnabled());
        QVERIFY(!State().views->List()->dragEnabled());
        const QByteArray before = State().session.Document().XmlUtf8();
        QVERIFY(!Drop({NodeOf("Mail")}, FragmentKind::Card, "Money", Qt::NoModifier));
        F().Select("Mail");
        QVERIFY(!ChooseInEditMenu(Texts::kCutItem));
        QVERIFY(!State().views->CopyBuffer().IsCut());
        QCOMPARE(State().session.Document().XmlUtf8(), before);
    }

    void cutShowsUntilPastedOrCancelled()
    {
        MainWindow &window = *F().program.window;
        // The Edit menu acts on the view that has the focus.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        F().Select("Mail");
        QVERIFY(ChooseInEditMenu(Texts::kCutItem));
        QVERIFY(F().Item("Mail")->font(0).italic());
        QVERIFY(!F().Item("Web")->font(0).italic());
        // Esc takes the cut back; the buffer still pastes copies.
        window.findChild<QAction *>(QStringLiteral("cancelCutAction"))->trigger();
        QVERIFY(!F().Item("Mail")->font(0).italic());
        QCOMPARE(State().views->CopyBuffer().Kind(), FragmentKind::Card);
        QVERIFY(ChooseInEditMenu(Texts::kCutItem));
        QVERIFY(F().Item("Mail")->font(0).italic());
        // A new copy ends the cut too.
        F().Select("Bank");
        QVERIFY(ChooseInEditMenu(Texts::kCopyItem));
        QVERIFY(!F().Item("Mail")->font(0).italic());
        // Cut values show grayed in their rows.
        F().Select("Mail");
        State().views->List()->setFocus();
        F().SelectRows({1});
        QVERIFY(ChooseInEditMenu(Texts::kCutItem));
        QVERIFY(State().views->List()->topLevelItem(1)->font(0).italic());
        QVERIFY(!State().views->List()->topLevelItem(0)->font(0).italic());
        F().Select("Bank");
        State().views->List()->setFocus();
        QVERIFY(ChooseInEditMenu(Texts::kPasteItem));
        QCOMPARE(F().Rows(), (QStringList{"[PIN=*]", "Note=*"}));
        QVERIFY(!State().views->CopyBuffer().IsCut());
    }

private:
    // Chooses the Edit menu's row of that text as a click does, after the menu followed the
    // focus as it does when it opens; false when the row is missing or grayed.
    bool ChooseInEditMenu(const QString &text)
    {
        auto *edit = F().program.window->menuBar()->findChild<QMenu *>(QStringLiteral("editMenu"),
                                                                       Qt::FindDirectChildrenOnly);
        if (!edit)
            return false;
        emit edit->aboutToShow();
        for (QAction *action : edit->actions()) {
            if (action->text() == text && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
        return false;
    }

    NodeHandle NodeOf(const QString &name)
    {
        if (KindOf(name) == FragmentKind::Values)
            return FindCardValue(CategoryTree::NodeOf(F().Item("Mail")), name);
        return CategoryTree::NodeOf(F().Item(name));
    }

    // Cut from the menus, then Paste on the target from its menu, if the menu offers it.
    bool CutAndPaste(const QString &moved, const QString &target)
    {
        ViewController &views = *State().views;
        if (KindOf(moved) == FragmentKind::Values) {
            F().Select("Mail");
            F().SelectRows({moved == "Login" ? 0 : 1});
            Window().Dispatch(CommandId::CutValues);
        } else {
            F().Select(moved);
            Window().Dispatch(KindOf(moved) == FragmentKind::Card ? CommandId::CutCard
                                                                  : CommandId::CutCategory);
        }
        F().Select(target);
        QMenu *menu = views.TreeMenu();
        views.Commands().RefreshEnabled();
        for (QAction *action : menu->actions()) {
            if (action->text() != Texts::kPasteItem)
                continue;
            if (!action->isEnabled())
                return false;
            Window().Dispatch(CommandId(action->data().toInt()));
            return true;
        }
        return false;
    }

    // Drags the dragged data over the target's item, as the tree's events carry it; gives
    // where that is, or nothing when the window could not be shown.
    std::optional<QPointF> DragOver(QMimeData *data, const QString &target,
                                    Qt::KeyboardModifiers modifiers, bool *taken)
    {
        CategoryTree *tree = State().views->Tree();
        F().program.window->show();
        if (!QTest::qWaitForWindowExposed(F().program.window.get()))
            return std::nullopt;
        QTreeWidgetItem *item = F().Item(target);
        tree->scrollToItem(item);
        const QPointF at = tree->visualItemRect(item).center();
        QDragEnterEvent enter(at.toPoint(), kDropActions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), kDropActions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(tree->viewport(), &move);
        *taken = move.isAccepted();
        return at;
    }

    // Drags the nodes over the target's item and drops them there; gives whether the tree
    // took the drop.
    bool Drop(const QList<NodeHandle> &nodes, FragmentKind kind, const QString &target,
              Qt::KeyboardModifiers modifiers)
    {
        CategoryTree *tree = State().views->Tree();
        std::unique_ptr<QMimeData> data(BeginNodeDrag({kind, nodes}));
        bool taken = false;
        const std::optional<QPointF> at = DragOver(data.get(), target, modifiers, &taken);
        if (!at)
            return false;
        const Qt::DropActions actions = kDropActions;
        QDropEvent drop(*at, actions, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(tree->viewport(), &drop);
        EndNodeDrag();
        // The highlight goes with the drop.
        if (drop.isAccepted() != taken || tree->DropTarget())
            return false;
        return taken;
    }

    static constexpr Qt::DropActions kDropActions = Qt::MoveAction | Qt::CopyAction;
};

COFFREL_GUI_TEST_MAIN(MoveCommandsTest)
#include "tst_MoveCommands.moc"
