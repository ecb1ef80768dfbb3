#include "views/ContextMenus.h"

#include "dialogs/MenuAccessibility.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/CommandRegistry.h"
#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/EditMenuCommands.h"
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

constexpr CommandId kSeparator = CommandId::None;

const CommandId kRootRows[] = {CommandId::AddCategory, CommandId::PasteIntoCategory};

const CommandId kCategoryRows[] = {
    CommandId::CutCategory,       CommandId::CopyCategory,
    CommandId::PasteIntoCategory, kSeparator,
    CommandId::AddCategory,       CommandId::AddCard,
    CommandId::EditCategory,      CommandId::DeleteCategory,
};

const CommandId kCardRows[] = {
    CommandId::CutCard,
    CommandId::CopyCard,
    CommandId::PasteIntoCard,
    kSeparator,
    CommandId::AddValueToCard,
    CommandId::EditCard,
    CommandId::DeleteCard,
    kSeparator,
    CommandId::ChangeCardPassword,
    kSeparator,
    CommandId::CopyOneTimePassword,
    CommandId::AddOneTimePassword,
    CommandId::ShowQrCode,
};

const CommandId kValueRows[] = {
    CommandId::CutValues,
    CommandId::CopyValues,
    CommandId::CopyValueText,
    CommandId::PasteValues,
    kSeparator,
    CommandId::AddValue,
    CommandId::EditValue,
    CommandId::DeleteValues,
    kSeparator,
    CommandId::CopyOneTimePassword,
};

QMenu *BuildMenu(const CommandRegistry &commands, QWidget *owner, const QString &name,
                 std::span<const CommandId> rows)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(name);
    FollowSharedActions(menu);
    for (CommandId command : rows) {
        if (QAction *action = commands.Action(command))
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    return menu;
}

bool CurrentIsCard(const Workspace &state)
{
    return state.tree && IsCard(CategoryTree::NodeOf(state.tree->CurrentItem()));
}

bool CurrentIsRoot(const Workspace &state)
{
    return CategoryTree::NodeOf(state.tree ? state.tree->CurrentItem() : nullptr).IsNull();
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
bool TreeRowEnabled(const Workspace &state, CommandId command)
{
    if (command == CommandId::CopyOneTimePassword || command == CommandId::ShowQrCode)
        return CurrentHasOneTimePassword(state);
    if (!state.editingEnabled)
        return false;
    switch (command) {
    case CommandId::PasteIntoCategory:
        return state.copyBuffer.CanPaste(CurrentIsRoot(state) ? PasteTarget::RootItem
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
    default:
        return false;
    }
}

} // namespace

void BuildContextMenus(Workspace &state, QWidget *owner)
{
    const CommandRegistry &commands = *state.commands;
    state.rootMenu = BuildMenu(commands, owner, QStringLiteral("rootMenu"), kRootRows);
    state.categoryMenu = BuildMenu(commands, owner, QStringLiteral("categoryMenu"), kCategoryRows);
    state.cardMenu = BuildMenu(commands, owner, QStringLiteral("cardMenu"), kCardRows);
    state.valueMenu = BuildMenu(commands, owner, QStringLiteral("valueMenu"), kValueRows);
}

bool ViewCommandEnabled(const Workspace &state, CommandId command)
{
    const CommandRow *row = RowOf(command);
    if (!row || !(row->places & kViewMenuPlaces))
        return false;
    if (!state.session.IsOpen() || state.session.IsLocked())
        return false;
    if (!(row->places & CommandPlace::ValueMenu) || command == CommandId::CopyOneTimePassword)
        return TreeRowEnabled(state, command);
    const int selected = state.list ? static_cast<int>(state.list->SelectedRows().size()) : 0;
    return ValueRowEnabled(state, command, CurrentIsCard(state), selected);
}

void ApplyMenuKeys(Workspace &state, const QMenu *menu)
{
    QAction *addCategory = state.commands->Action(CommandId::AddCategory);
    QList<QKeySequence> keys = RowOf(CommandId::AddCategory)->keys;
    // The root's only Add takes Insert, which a category gives to Add Card.
    if (menu == state.rootMenu)
        keys.prepend(QKeySequence(Qt::Key_Insert));
    if (addCategory->shortcuts() != keys)
        addCategory->setShortcuts(keys);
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
    ApplyMenuKeys(state, menu);
    state.commands->RefreshEnabled();
    // The chosen action runs its command itself, as it does from the Edit menu.
    menu->exec(globalPosition);
}

void ShowValueMenu(Workspace &state, const QPoint &globalPosition)
{
    if (!state.session.IsOpen() || !state.valueMenu)
        return;
    state.commands->RefreshEnabled();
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
