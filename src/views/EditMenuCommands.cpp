#include "views/EditMenuCommands.h"

#include "document/DocumentAccess.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/MoveCommands.h"
#include "views/TreeCommands.h"
#include "views/ValueCommands.h"
#include "views/ValueList.h"
#include "views/Workspace.h"

namespace {

NodeHandle CurrentNode(const Workspace &views)
{
    return views.tree ? CategoryTree::NodeOf(views.tree->currentItem()) : NodeHandle();
}

bool ValuesHaveFocus(const Workspace &views)
{
    return views.list && views.list->hasFocus() && IsCard(CurrentNode(views));
}

void CopyOrCutTreeItem(Workspace &views, CommandId command)
{
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    const FragmentKind kind = IsCard(node) ? FragmentKind::Card : FragmentKind::Category;
    if (command == CommandId::Cut)
        CutTreeItem(views, kind);
    else
        CopyTreeItem(views, kind);
}

void PasteOnTreeItem(Workspace &views)
{
    if (IsCard(CurrentNode(views)))
        PasteIntoCard(views);
    else
        PasteIntoCategory(views);
}

} // namespace

void RunEditMenuCommand(Workspace &views, CommandId command)
{
    if (!views.editingEnabled || !views.session.IsOpen())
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
