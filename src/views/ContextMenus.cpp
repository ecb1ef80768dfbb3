#include "views/ContextMenus.h"

#include "document/DocumentAccess.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/FindCommand.h"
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
    {&Texts::kCopyItem, CommandId::CopyCategory},
    {&Texts::kPasteItem, CommandId::PasteIntoCategory},
    kSeparator,
    {&Texts::kAddCategoryItem, CommandId::AddCategory},
    {&Texts::kAddCardItem, CommandId::AddCard},
    {&Texts::kEditItem, CommandId::EditCategory},
    {&Texts::kDeleteItem, CommandId::DeleteCategory},
};

const ContextRow kCardRows[] = {
    {&Texts::kCopyItem, CommandId::CopyCard},
    {&Texts::kPasteItem, CommandId::PasteIntoCard},
    kSeparator,
    {&Texts::kAddValueItem, CommandId::AddValueToCard},
    {&Texts::kEditItem, CommandId::EditCard},
    {&Texts::kDeleteItem, CommandId::DeleteCard},
    kSeparator,
    {&Texts::kChangePasswordItem, CommandId::ChangeCardPassword},
};

const ContextRow kValueRows[] = {
    {&Texts::kCopyItem, CommandId::CopyValues},
    {&Texts::kCopyTextItem, CommandId::CopyValueText},
    {&Texts::kPasteItem, CommandId::PasteValues},
    kSeparator,
    {&Texts::kAddValueItem, CommandId::AddValue},
    {&Texts::kEditItem, CommandId::EditValue},
    {&Texts::kDeleteItem, CommandId::DeleteValues},
};

template <std::size_t Count>
QMenu *BuildMenu(QWidget *owner, const QString &name, const ContextRow (&rows)[Count])
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(name);
    for (const ContextRow &row : rows) {
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(*row.text);
        action->setData(static_cast<int>(row.command));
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

// Every tree command needs editing; the pastes also need a fragment that fits the item.
bool TreeRowEnabled(const Workspace &state, const QMenu *menu, CommandId command)
{
    if (!state.editingEnabled)
        return false;
    switch (command) {
    case CommandId::PasteIntoCategory:
        return state.copyBuffer.CanPaste(menu == state.rootMenu ? PasteTarget::RootItem
                                                                : PasteTarget::Category,
                                         state.editingEnabled);
    case CommandId::PasteIntoCard:
        return state.copyBuffer.CanPaste(PasteTarget::Card, state.editingEnabled);
    default:
        return true;
    }
}

// "Copy Text" alone works without editing, since it changes nothing in the safe.
bool ValueRowEnabled(const Workspace &state, CommandId command, bool card, int selected)
{
    const bool editing = state.editingEnabled;
    switch (command) {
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

void RunChosen(Workspace &state, const QAction *chosen)
{
    if (!chosen)
        return;
    const CommandId command = CommandOf(chosen);
    if (command != CommandId::None)
        RunContextCommand(state, command);
}

} // namespace

void BuildContextMenus(Workspace &state, QWidget *owner)
{
    state.rootMenu = BuildMenu(owner, QStringLiteral("rootMenu"), kRootRows);
    state.categoryMenu = BuildMenu(owner, QStringLiteral("categoryMenu"), kCategoryRows);
    state.cardMenu = BuildMenu(owner, QStringLiteral("cardMenu"), kCardRows);
    state.valueMenu = BuildMenu(owner, QStringLiteral("valueMenu"), kValueRows);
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
    RunChosen(state, menu->exec(globalPosition));
}

void ShowValueMenu(Workspace &state, const QPoint &globalPosition)
{
    if (!state.session.IsOpen() || !state.valueMenu)
        return;
    UpdateValueMenu(state);
    RunChosen(state, state.valueMenu->exec(globalPosition));
}

void RunContextCommand(Workspace &state, CommandId command)
{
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
    case CommandId::Find:
        FindCommand(state);
        break;
    default:
        break;
    }
}
