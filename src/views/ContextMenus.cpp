#include "views/ContextMenus.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/CommandRegistry.h"
#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/CardCopyCommands.h"
#include "views/CategoryTree.h"
#include "views/EditMenuCommands.h"
#include "views/FindCommand.h"
#include "views/HealthCommands.h"
#include "views/HistoryCommands.h"
#include "views/MoveCommands.h"
#include "views/OneTimePasswordCommands.h"
#include "views/PasswordCommands.h"
#include "views/SafeView.h"
#include "views/TreeCommands.h"
#include "views/ValueCommands.h"
#include "views/ValueList.h"

#include <QMenu>

namespace {

bool CurrentIsCard(const SafeView &views)
{
    return views.Tree() && IsCard(CategoryTree::NodeOf(views.Tree()->currentItem()));
}

bool CurrentIsRoot(const SafeView &views)
{
    return CategoryTree::NodeOf(views.Tree() ? views.Tree()->currentItem() : nullptr).IsNull();
}

// Where a paste on the tree's current item goes: Cards for the root.
NodeHandle PasteNode(const SafeView &views)
{
    const NodeHandle node
        = CategoryTree::NodeOf(views.Tree() ? views.Tree()->currentItem() : nullptr);
    return node.IsNull() ? CardsElement(views.Session().Document()) : node;
}

// Whether the tree's current item is a card with a one-time password.
bool CurrentHasOneTimePassword(const SafeView &views)
{
    return CurrentIsCard(views)
           && !FindCardValue(CategoryTree::NodeOf(views.Tree()->currentItem()),
                             Schema::kOneTimePasswordValue)
                   .IsNull();
}

// Every tree command needs editing but the one-time password's copy and QR code, which
// change nothing; the pastes also need a fragment that fits the item, and after a cut a
// place the cut nodes can move to.
bool TreeRowEnabled(const SafeView &views, CommandId command)
{
    if (command == CommandId::CopyOneTimePassword || command == CommandId::ShowQrCode)
        return CurrentHasOneTimePassword(views);
    if (!views.Switches().editing)
        return false;
    switch (command) {
    // The toolbar shows Add Card for every item; cards live in categories only.
    case CommandId::AddCard:
        return !CurrentIsRoot(views) && !CurrentIsCard(views);
    case CommandId::PasteIntoCategory:
        return views.CopyBuffer().CanPaste(CurrentIsRoot(views) ? PasteTarget::RootItem
                                                                : PasteTarget::Category,
                                           views.Switches().editing)
               && !views.CopyBuffer().RefusesTarget(PasteNode(views));
    case CommandId::PasteIntoCard:
        return views.CopyBuffer().CanPaste(PasteTarget::Card, views.Switches().editing)
               && !views.CopyBuffer().RefusesTarget(PasteNode(views));
    default:
        return true;
    }
}

// "Copy Text" alone works without editing, since it changes nothing in the safe; it also
// works while values are hidden, and with no row selected it says so.
bool ValueRowEnabled(const SafeView &views, CommandId command, bool card, int selected)
{
    const bool editing = views.Switches().editing;
    switch (command) {
    case CommandId::CutValues:
    case CommandId::CopyValues:
    case CommandId::DeleteValues:
        return card && editing && selected > 0;
    case CommandId::CopyValueText:
        return views.List() && views.List()->RowCount() > 0;
    case CommandId::PasteValues:
        return card && views.CopyBuffer().CanPaste(PasteTarget::Card, editing);
    case CommandId::AddValue:
        return editing && card;
    case CommandId::EditValue:
        return editing && selected == 1;
    default:
        return false;
    }
}

// The card's copy and URL commands change and show nothing, so the switches don't matter.
bool IsCardValueCommand(CommandId command)
{
    switch (command) {
    case CommandId::CopyLogin:
    case CommandId::CopyPassword:
    case CommandId::OpenUrl:
    case CommandId::CopyUrl:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ViewCommandEnabled(const SafeView &views, CommandId command)
{
    const CommandRow *row = RowOf(command);
    if (!row || !(row->places & kViewMenuPlaces))
        return false;
    if (!views.Session().IsOpen() || views.Session().IsLocked())
        return false;
    // Seeing the history changes nothing; its Restore asks for editing itself.
    if (IsCardValueCommand(command) || command == CommandId::PasswordHistory)
        return CurrentIsCard(views);
    if (!(row->places & CommandPlace::ValueMenu) || command == CommandId::CopyOneTimePassword)
        return TreeRowEnabled(views, command);
    const int selected = views.List() ? static_cast<int>(views.List()->SelectedRows().size()) : 0;
    return ValueRowEnabled(views, command, CurrentIsCard(views), selected);
}

void RunContextCommand(SafeView &views, CommandId command)
{
    // The keys of the view's commands in the Edit menu reach no locked safe.
    if (views.Session().IsLocked())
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
    case CommandId::CopyLogin:
        CopyLoginCommand(views);
        break;
    case CommandId::CopyPassword:
        CopyPasswordCommand(views);
        break;
    case CommandId::OpenUrl:
        OpenUrlCommand(views);
        break;
    case CommandId::CopyUrl:
        CopyUrlCommand(views);
        break;
    default:
        break;
    }
}
