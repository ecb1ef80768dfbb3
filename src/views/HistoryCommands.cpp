#include "views/HistoryCommands.h"

#include "document/EditStep.h"
#include "document/Schema.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"
#include "views/ViewUpdates.h"
#include "views/Workspace.h"

namespace {

// The item that shows the node or, for a value or a node the tree does not show, the
// nearest element above it that has one; the root for anything else.
QTreeWidgetItem *ItemShowing(const Workspace &state, const NodeHandle &node, NodeHandle *value)
{
    for (NodeHandle current = node; !current.IsNull(); current = current.Parent()) {
        if (current.HasName(Schema::kValueElement)) {
            *value = current;
            continue;
        }
        if (QTreeWidgetItem *item = state.tree->ItemOf(current))
            return item;
    }
    return state.tree->RootItem();
}

void ShowNode(Workspace &state, const NodeHandle &focus)
{
    NodeHandle value;
    QTreeWidgetItem *item = ItemShowing(state, focus, &value);
    if (!item)
        return;
    MakeItemCurrent(state, item);
    if (!value.IsNull())
        state.list->SelectValue(value);
}

} // namespace

void UndoCommand(Workspace &state)
{
    if (!state.editingEnabled || !state.session.History().CanUndo())
        return;
    ShowReplayedStep(state, state.session.Undo());
}

void RedoCommand(Workspace &state)
{
    if (!state.editingEnabled || !state.session.History().CanRedo())
        return;
    ShowReplayedStep(state, state.session.Redo());
}

void ShowReplayedStep(Workspace &state, const EditStep *step)
{
    if (!step || !state.tree || !state.list)
        return;
    // Values do not show in the tree, unless the filter shows cards by their password.
    if (!step->TouchesOnlyValues() || state.notActualFilter)
        RebuildTreeKeepingOpen(state);
    ShowNode(state, step->FocusNode());
    ShowCut(state);
}
