/*
 * Routes Cut, Copy and Paste to the value commands or to the tree commands. Focus in the value
 * list decides, but it counts only while the tree's current node is a card; otherwise the tree's
 * item is the subject, and its kind picks the card or the category form of the command. Nothing
 * runs unless editing is on and a safe is open.
 */
#include "views/EditMenuCommands.h"

#include "document/DocumentAccess.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/MoveCommands.h"
#include "views/SafeView.h"
#include "views/TreeCommands.h"
#include "views/ValueCommands.h"
#include "views/ValueList.h"

namespace {

NodeHandle CurrentNode(const SafeView &views)
{
    return views.Tree() ? CategoryTree::NodeOf(views.Tree()->currentItem()) : NodeHandle();
}

bool ValuesHaveFocus(const SafeView &views)
{
    return views.List() && views.List()->hasFocus() && IsCard(CurrentNode(views));
}

void CopyOrCutTreeItem(SafeView &views, CommandId command)
{
    const NodeHandle node = CurrentNode(views);
    // The root shows no node, so Cut and Copy do nothing on it.
    if (node.IsNull())
        return;
    const FragmentKind kind = IsCard(node) ? FragmentKind::Card : FragmentKind::Category;
    if (command == CommandId::Cut)
        CutTreeItem(views, kind);
    else
        CopyTreeItem(views, kind);
}

void PasteOnTreeItem(SafeView &views)
{
    // The root is no card, so a paste on it goes to the category command.
    if (IsCard(CurrentNode(views)))
        PasteIntoCard(views);
    else
        PasteIntoCategory(views);
}

} // namespace

void RunEditMenuCommand(SafeView &views, CommandId command)
{
    if (!views.Switches().editing || !views.Session().IsOpen())
        return;
    const bool values = ValuesHaveFocus(views);
    switch (command) {
    case CommandId::Cut:
        values ? CutValues(views) : CopyOrCutTreeItem(views, command);
        break;
    case CommandId::Copy:
        values ? CopyValues(views) : CopyOrCutTreeItem(views, command);
        break;
    case CommandId::Paste:
        values ? PasteIntoCard(views) : PasteOnTreeItem(views);
        break;
    default:
        break;
    }
}
