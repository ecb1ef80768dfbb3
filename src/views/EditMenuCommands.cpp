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

NodeHandle CurrentNode(const Workspace &state)
{
    return state.tree ? CategoryTree::NodeOf(state.tree->CurrentItem()) : NodeHandle();
}

bool ValuesHaveFocus(const Workspace &state)
{
    return state.list && state.list->hasFocus() && IsCard(CurrentNode(state));
}

void CopyOrCutTreeItem(Workspace &state, CommandId command)
{
    const NodeHandle node = CurrentNode(state);
    if (node.IsNull())
        return;
    const FragmentKind kind = IsCard(node) ? FragmentKind::Card : FragmentKind::Category;
    if (command == CommandId::Cut)
        CutTreeItem(state, kind);
    else
        CopyTreeItem(state, kind);
}

void PasteOnTreeItem(Workspace &state)
{
    if (IsCard(CurrentNode(state)))
        PasteIntoCard(state);
    else
        PasteIntoCategory(state);
}

} // namespace

void RunEditMenuCommand(Workspace &state, CommandId command)
{
    if (!state.editingEnabled || !state.session.IsOpen())
        return;
    const bool values = ValuesHaveFocus(state);
    switch (command) {
    case CommandId::Cut:
        values ? CutValues(state) : CopyOrCutTreeItem(state, command);
        break;
    case CommandId::Copy:
        values ? CopyValues(state) : CopyOrCutTreeItem(state, command);
        break;
    case CommandId::Paste:
        values ? PasteIntoCard(state) : PasteOnTreeItem(state);
        break;
    default:
        break;
    }
}
