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
#include "views/HealthCommands.h"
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
    CommandId::PasswordHistory,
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
    CommandId::PasswordHistory,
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

bool CurrentIsCard(const Workspace &views)
{
    return views.tree && IsCard(CategoryTree::NodeOf(views.tree->currentItem()));
}

bool CurrentIsRoot(const Workspace &views)
{
    return CategoryTree::NodeOf(views.tree ? views.tree->currentItem() : nullptr).IsNull();
}

// Where a paste on the tree's current item goes: Cards for the root.
NodeHandle PasteNode(const Workspace &views)
{
    const NodeHandle node = CategoryTree::NodeOf(views.tree ? views.tree->currentItem() : nullptr);
    return node.IsNull() ? CardsElement(views.session.Document()) : node;
}

// Whether the tree's current item is a card with a one-time password.
bool CurrentHasOneTimePassword(const Workspace &views)
{
    return CurrentIsCard(views)
           && !FindCardValue(CategoryTree::NodeOf(views.tree->currentItem()),
                             Schema::kOneTimePasswordValue)
                   .IsNull();
}

// Every tree command needs editing but the one-time password's copy and QR code, which
// change nothing; the pastes also need a fragment that fits the item, and after a cut a
// place the cut nodes can move to.
bool TreeRowEnabled(const Workspace &views, CommandId command)
{
    if (command == CommandId::CopyOneTimePassword || command == CommandId::ShowQrCode)
        return CurrentHasOneTimePassword(views);
    if (!views.editingEnabled)
        return false;
    switch (command) {
    case CommandId::PasteIntoCategory:
        return views.copyBuffer.CanPaste(CurrentIsRoot(views) ? PasteTarget::RootItem
                                                              : PasteTarget::Category,
                                         views.editingEnabled)
               && !views.copyBuffer.RefusesTarget(PasteNode(views));
    case CommandId::PasteIntoCard:
        return views.copyBuffer.CanPaste(PasteTarget::Card, views.editingEnabled)
               && !views.copyBuffer.RefusesTarget(PasteNode(views));
    default:
        return true;
    }
}

// "Copy Text" alone works without editing, since it changes nothing in the safe.
bool ValueRowEnabled(const Workspace &views, CommandId command, bool card, int selected)
{
    const bool editing = views.editingEnabled;
    switch (command) {
    case CommandId::CutValues:
    case CommandId::CopyValues:
    case CommandId::DeleteValues:
        return card && editing && selected > 0;
    case CommandId::CopyValueText:
        return views.showValues && selected > 0;
    case CommandId::PasteValues:
        return card && views.copyBuffer.CanPaste(PasteTarget::Card, editing);
    case CommandId::AddValue:
        return editing && card;
    case CommandId::EditValue:
        return editing && selected == 1;
    default:
        return false;
    }
}

} // namespace

void BuildContextMenus(Workspace &views, QWidget *owner)
{
    const CommandRegistry &commands = *views.commands;
    views.rootMenu = BuildMenu(commands, owner, QStringLiteral("rootMenu"), kRootRows);
    views.categoryMenu = BuildMenu(commands, owner, QStringLiteral("categoryMenu"), kCategoryRows);
    views.cardMenu = BuildMenu(commands, owner, QStringLiteral("cardMenu"), kCardRows);
    views.valueMenu = BuildMenu(commands, owner, QStringLiteral("valueMenu"), kValueRows);
}

bool ViewCommandEnabled(const Workspace &views, CommandId command)
{
    const CommandRow *row = RowOf(command);
    if (!row || !(row->places & kViewMenuPlaces))
        return false;
    if (!views.session.IsOpen() || views.session.IsLocked())
        return false;
    // Seeing the history changes nothing; its Restore asks for editing itself.
    if (command == CommandId::PasswordHistory)
        return CurrentIsCard(views);
    if (!(row->places & CommandPlace::ValueMenu) || command == CommandId::CopyOneTimePassword)
        return TreeRowEnabled(views, command);
    const int selected = views.list ? static_cast<int>(views.list->SelectedRows().size()) : 0;
    return ValueRowEnabled(views, command, CurrentIsCard(views), selected);
}

void ApplyMenuKeys(Workspace &views, const QMenu *menu)
{
    QAction *addCategory = views.commands->Action(CommandId::AddCategory);
    QList<QKeySequence> keys = RowOf(CommandId::AddCategory)->keys;
    // The root's only Add takes Insert, which a category gives to Add Card.
    if (menu == views.rootMenu)
        keys.prepend(QKeySequence(Qt::Key_Insert));
    if (addCategory->shortcuts() != keys)
        addCategory->setShortcuts(keys);
}

QMenu *TreeMenuFor(Workspace &views)
{
    if (!views.session.IsOpen() || !views.tree)
        return nullptr;
    // The menu follows the current item, never the item under the pointer.
    const NodeHandle node = CategoryTree::NodeOf(views.tree->currentItem());
    if (node.IsNull())
        return views.rootMenu;
    return IsCard(node) ? views.cardMenu : views.categoryMenu;
}

void ShowTreeMenu(Workspace &views, const QPoint &globalPosition)
{
    QMenu *menu = TreeMenuFor(views);
    if (!menu)
        return;
    ApplyMenuKeys(views, menu);
    views.commands->RefreshEnabled();
    // The chosen action runs its command itself, as it does from the Edit menu.
    menu->exec(globalPosition);
}

void ShowValueMenu(Workspace &views, const QPoint &globalPosition)
{
    if (!views.session.IsOpen() || !views.valueMenu)
        return;
    views.commands->RefreshEnabled();
    views.valueMenu->exec(globalPosition);
}

void RunContextCommand(Workspace &views, CommandId command)
{
    // The keys of the view's commands in the Edit menu reach no locked safe.
    if (views.session.IsLocked())
        return;
    switch (command) {
    case CommandId::AddCategory:
        AddCategory(views);
        break;
    case CommandId::AddCard:
        AddCard(views);
        break;
    case CommandId::DeleteCategory:
    case CommandId::DeleteCard:
        DeleteTreeItem(views);
        break;
    case CommandId::CopyCategory:
        CopyTreeItem(views, FragmentKind::Category);
        break;
    case CommandId::CopyCard:
        CopyTreeItem(views, FragmentKind::Card);
        break;
    case CommandId::CutCategory:
        CutTreeItem(views, FragmentKind::Category);
        break;
    case CommandId::CutCard:
        CutTreeItem(views, FragmentKind::Card);
        break;
    case CommandId::CutValues:
        CutValues(views);
        break;
    case CommandId::Cut:
    case CommandId::Copy:
    case CommandId::Paste:
        RunEditMenuCommand(views, command);
        break;
    case CommandId::Undo:
        UndoCommand(views);
        break;
    case CommandId::Redo:
        RedoCommand(views);
        break;
    case CommandId::PasteIntoCategory:
        PasteIntoCategory(views);
        break;
    case CommandId::PasteIntoCard:
    case CommandId::PasteValues:
        PasteIntoCard(views);
        break;
    case CommandId::AddValueToCard:
    case CommandId::AddValue:
        AddValue(views);
        break;
    case CommandId::EditCategory:
        EditCategory(views);
        break;
    case CommandId::EditCard:
        EditCard(views);
        break;
    case CommandId::PasswordHistory:
        PasswordHistoryCommand(views);
        break;
    case CommandId::PasswordReport:
        PasswordReportCommand(views);
        break;
    case CommandId::ChangeCardPassword:
        ChangeCardPasswordCommand(views);
        break;
    case CommandId::CopyValues:
        CopyValues(views);
        break;
    case CommandId::CopyValueText:
        CopyValueText(views);
        break;
    case CommandId::EditValue:
        EditValue(views);
        break;
    case CommandId::DeleteValues:
        DeleteValues(views);
        break;
    case CommandId::ChangeAllPasswords:
        ChangeAllPasswordsCommand(views);
        break;
    case CommandId::CopyOneTimePassword:
        CopyOneTimePasswordCommand(views);
        break;
    case CommandId::AddOneTimePassword:
        AddOneTimePasswordCommand(views);
        break;
    case CommandId::ShowQrCode:
        ShowQrCodeCommand(views);
        break;
    case CommandId::Find:
        FindCommand(views);
        break;
    default:
        break;
    }
}
