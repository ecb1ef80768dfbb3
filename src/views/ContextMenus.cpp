#include "views/ContextMenus.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/FindCommand.h"
#include "views/HistoryCommands.h"
#include "views/MoveCommands.h"
#include "views/OneTimePasswordCommands.h"
#include "views/PasswordCommands.h"
#include "views/TreeCommands.h"
#include "views/ValueCommands.h"
#include "views/ValueList.h"
#include "views/Workspace.h"

#include <QMenu>

namespace {

// A row of a context menu; a null text makes a separator.
struct ContextRow
{
    const QString *text;
    CommandId command;
};

const ContextRow kSeparator{nullptr, CommandId::None};

const ContextRow kRootRows[] = {
    {&Texts::kAddCategoryItem, CommandId::AddCategory},
    {&Texts::kPasteItem, CommandId::PasteIntoCategory},
};

const ContextRow kCategoryRows[] = {
    {&Texts::kCutItem, CommandId::CutCategory},
    {&Texts::kCopyItem, CommandId::CopyCategory},
    {&Texts::kPasteItem, CommandId::PasteIntoCategory},
    kSeparator,
    {&Texts::kAddCategoryItem, CommandId::AddCategory},
    {&Texts::kAddCardItem, CommandId::AddCard},
    {&Texts::kEditItem, CommandId::EditCategory},
    {&Texts::kDeleteItem, CommandId::DeleteCategory},
};

const ContextRow kCardRows[] = {
    {&Texts::kCutItem, CommandId::CutCard},
    {&Texts::kCopyItem, CommandId::CopyCard},
    {&Texts::kPasteItem, CommandId::PasteIntoCard},
    kSeparator,
    {&Texts::kAddValueItem, CommandId::AddValueToCard},
    {&Texts::kEditItem, CommandId::EditCard},
    {&Texts::kDeleteItem, CommandId::DeleteCard},
    kSeparator,
    {&Texts::kChangePasswordItem, CommandId::ChangeCardPassword},
    kSeparator,
    {&Texts::kCopyOneTimePasswordItem, CommandId::CopyOneTimePassword},
    {&Texts::kAddOneTimePasswordItem, CommandId::AddOneTimePassword},
    {&Texts::kShowQrCodeItem, CommandId::ShowQrCode},
};

const ContextRow kValueRows[] = {
    {&Texts::kCutItem, CommandId::CutValues},
    {&Texts::kCopyItem, CommandId::CopyValues},
    {&Texts::kCopyTextItem, CommandId::CopyValueText},
    {&Texts::kPasteItem, CommandId::PasteValues},
    kSeparator,
    {&Texts::kAddValueItem, CommandId::AddValue},
    {&Texts::kEditItem, CommandId::EditValue},
    {&Texts::kDeleteItem, CommandId::DeleteValues},
    kSeparator,
    {&Texts::kCopyOneTimePasswordItem, CommandId::CopyOneTimePassword},
};

// The desktop keys of a command while its view is the current one. The root's only Add
// takes Insert, which a category gives to Add Card.
QList<QKeySequence> KeysOf(const QString &menuName, CommandId command)
{
    const QKeySequence edit(Qt::Key_F2);
    const QKeySequence add(Qt::Key_Insert);
    const QKeySequence addCategory(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    switch (command) {
    case CommandId::CutCategory:
    case CommandId::CutCard:
    case CommandId::CutValues:
        return {QKeySequence::Cut};
    case CommandId::CopyCategory:
    case CommandId::CopyCard:
    case CommandId::CopyValueText:
        return {QKeySequence::Copy};
    case CommandId::CopyValues:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)};
    case CommandId::CopyOneTimePassword:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)};
    case CommandId::PasteIntoCategory:
    case CommandId::PasteIntoCard:
    case CommandId::PasteValues:
        return {QKeySequence::Paste};
    case CommandId::AddCategory:
        if (menuName == QStringLiteral("rootMenu"))
            return {add, addCategory};
        return {addCategory};
    case CommandId::AddCard:
    case CommandId::AddValueToCard:
    case CommandId::AddValue:
        return {add};
    case CommandId::EditCategory:
    case CommandId::EditCard:
    case CommandId::EditValue:
        return {edit, QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    case CommandId::DeleteCategory:
    case CommandId::DeleteCard:
    case CommandId::DeleteValues:
        return {QKeySequence(QKeySequence::Delete)};
    default:
        return {};
    }
}

template <std::size_t Count>
QMenu *BuildMenu(Workspace &state, QWidget *owner, const QString &name,
                 const ContextRow (&rows)[Count])
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(name);
    for (const ContextRow &row : rows) {
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(*row.text);
        const CommandId command = row.command;
        action->setData(static_cast<int>(command));
        action->setObjectName(QStringLiteral("%1%2").arg(name).arg(static_cast<int>(command)));
        // The keys work while the window's Edit menu holds the action, that is while its
        // view is the current one.
        action->setShortcuts(KeysOf(name, command));
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, menu,
                         [&state, command] { RunContextCommand(state, command); });
    }
    return menu;
}

CommandId CommandOf(const QAction *action)
{
    return static_cast<CommandId>(action->data().toInt());
}

bool CurrentIsCard(const Workspace &state)
{
    return state.tree && IsCard(CategoryTree::NodeOf(state.tree->CurrentItem()));
}

// Where a paste on the tree's current item goes: Cards for the root.
NodeHandle PasteNode(const Workspace &state)
{
    const NodeHandle node = CategoryTree::NodeOf(state.tree ? state.tree->CurrentItem() : nullptr);
    return node.IsNull() ? CardsElement(state.session.Document()) : node;
}

// Whether the tree's current item is a card with a one-time password.
bool CurrentHasOneTimePassword(const Workspace &state)
{
    return CurrentIsCard(state)
           && !FindCardValue(CategoryTree::NodeOf(state.tree->CurrentItem()),
                             Schema::kOneTimePasswordValue)
                   .IsNull();
}

// Every tree command needs editing but the one-time password's copy and QR code, which
// change nothing; the pastes also need a fragment that fits the item, and after a cut a
// place the cut nodes can move to.
bool TreeRowEnabled(const Workspace &state, const QMenu *menu, CommandId command)
{
    if (command == CommandId::CopyOneTimePassword || command == CommandId::ShowQrCode)
        return CurrentHasOneTimePassword(state);
    if (!state.editingEnabled)
        return false;
    switch (command) {
    case CommandId::PasteIntoCategory:
        return state.copyBuffer.CanPaste(menu == state.rootMenu ? PasteTarget::RootItem
                                                                : PasteTarget::Category,
                                         state.editingEnabled)
               && !state.copyBuffer.RefusesTarget(PasteNode(state));
    case CommandId::PasteIntoCard:
        return state.copyBuffer.CanPaste(PasteTarget::Card, state.editingEnabled)
               && !state.copyBuffer.RefusesTarget(PasteNode(state));
    default:
        return true;
    }
}

// "Copy Text" alone works without editing, since it changes nothing in the safe.
bool ValueRowEnabled(const Workspace &state, CommandId command, bool card, int selected)
{
    const bool editing = state.editingEnabled;
    switch (command) {
    case CommandId::CutValues:
    case CommandId::CopyValues:
    case CommandId::DeleteValues:
        return card && editing && selected > 0;
    case CommandId::CopyValueText:
        return state.showValues && selected > 0;
    case CommandId::PasteValues:
        return card && state.copyBuffer.CanPaste(PasteTarget::Card, editing);
    case CommandId::AddValue:
        return editing && card;
    case CommandId::EditValue:
        return editing && selected == 1;
    case CommandId::CopyOneTimePassword:
        return CurrentHasOneTimePassword(state);
    default:
        return false;
    }
}

} // namespace

void BuildContextMenus(Workspace &state, QWidget *owner)
{
    state.rootMenu = BuildMenu(state, owner, QStringLiteral("rootMenu"), kRootRows);
    state.categoryMenu = BuildMenu(state, owner, QStringLiteral("categoryMenu"), kCategoryRows);
    state.cardMenu = BuildMenu(state, owner, QStringLiteral("cardMenu"), kCardRows);
    state.valueMenu = BuildMenu(state, owner, QStringLiteral("valueMenu"), kValueRows);
}

void UpdateTreeMenu(Workspace &state, QMenu *menu)
{
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            action->setEnabled(TreeRowEnabled(state, menu, CommandOf(action)));
    }
}

void UpdateValueMenu(Workspace &state)
{
    if (!state.valueMenu || !state.list)
        return;
    const bool card = CurrentIsCard(state);
    const int selected = static_cast<int>(state.list->SelectedRows().size());
    for (QAction *action : state.valueMenu->actions()) {
        if (!action->isSeparator())
            action->setEnabled(ValueRowEnabled(state, CommandOf(action), card, selected));
    }
}

QMenu *TreeMenuFor(Workspace &state)
{
    if (!state.session.IsOpen() || !state.tree)
        return nullptr;
    // The menu follows the current item, never the item under the pointer.
    const NodeHandle node = CategoryTree::NodeOf(state.tree->CurrentItem());
    if (node.IsNull())
        return state.rootMenu;
    return IsCard(node) ? state.cardMenu : state.categoryMenu;
}

void ShowTreeMenu(Workspace &state, const QPoint &globalPosition)
{
    QMenu *menu = TreeMenuFor(state);
    if (!menu)
        return;
    UpdateTreeMenu(state, menu);
    // The chosen action runs its command itself, as it does from the Edit menu.
    menu->exec(globalPosition);
}

void ShowValueMenu(Workspace &state, const QPoint &globalPosition)
{
    if (!state.session.IsOpen() || !state.valueMenu)
        return;
    UpdateValueMenu(state);
    state.valueMenu->exec(globalPosition);
}

void RunContextCommand(Workspace &state, CommandId command)
{
    // The keys of the view's commands in the Edit menu reach no locked safe.
    if (state.session.IsLocked())
        return;
    switch (command) {
    case CommandId::AddCategory:
        AddCategory(state);
        break;
    case CommandId::AddCard:
        AddCard(state);
        break;
    case CommandId::DeleteCategory:
    case CommandId::DeleteCard:
        DeleteTreeItem(state);
        break;
    case CommandId::CopyCategory:
        CopyTreeItem(state, FragmentKind::Category);
        break;
    case CommandId::CopyCard:
        CopyTreeItem(state, FragmentKind::Card);
        break;
    case CommandId::CutCategory:
        CutTreeItem(state, FragmentKind::Category);
        break;
    case CommandId::CutCard:
        CutTreeItem(state, FragmentKind::Card);
        break;
    case CommandId::CutValues:
        CutValues(state);
        break;
    case CommandId::Cut:
    case CommandId::Copy:
    case CommandId::Paste:
        RunEditMenuCommand(state, command);
        break;
    case CommandId::Undo:
        UndoCommand(state);
        break;
    case CommandId::Redo:
        RedoCommand(state);
        break;
    case CommandId::PasteIntoCategory:
        PasteIntoCategory(state);
        break;
    case CommandId::PasteIntoCard:
    case CommandId::PasteValues:
        PasteIntoCard(state);
        break;
    case CommandId::AddValueToCard:
    case CommandId::AddValue:
        AddValue(state);
        break;
    case CommandId::EditCategory:
        EditCategory(state);
        break;
    case CommandId::EditCard:
        EditCard(state);
        break;
    case CommandId::ChangeCardPassword:
        ChangeCardPasswordCommand(state);
        break;
    case CommandId::CopyValues:
        CopyValues(state);
        break;
    case CommandId::CopyValueText:
        CopyValueText(state);
        break;
    case CommandId::EditValue:
        EditValue(state);
        break;
    case CommandId::DeleteValues:
        DeleteValues(state);
        break;
    case CommandId::ChangeAllPasswords:
        ChangeAllPasswordsCommand(state);
        break;
    case CommandId::CopyOneTimePassword:
        CopyOneTimePasswordCommand(state);
        break;
    case CommandId::AddOneTimePassword:
        AddOneTimePasswordCommand(state);
        break;
    case CommandId::ShowQrCode:
        ShowQrCodeCommand(state);
        break;
    case CommandId::Find:
        FindCommand(state);
        break;
    default:
        break;
    }
}
