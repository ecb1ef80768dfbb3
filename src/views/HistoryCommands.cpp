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
QTreeWidgetItem *ItemShowing(const Workspace &views, const NodeHandle &node, NodeHandle *value)
{
    for (NodeHandle current = node; !current.IsNull(); current = current.Parent()) {
        if (current.HasName(Schema::kValueElement)) {
            *value = current;
            continue;
        }
        if (QTreeWidgetItem *item = views.tree->RevealItem(current))
            return item;
    }
    return views.tree->RootItem();
}

void ShowNode(Workspace &views, const NodeHandle &focus)
{
    NodeHandle value;
    QTreeWidgetItem *item = ItemShowing(views, focus, &value);
    if (!item)
        return;
    MakeItemCurrent(views, item);
    if (!value.IsNull())
        views.list->SelectValue(value);
}

} // namespace

void UndoCommand(Workspace &views)
{
    if (!views.editingEnabled || !views.session.History().CanUndo())
        return;
    ShowReplayedStep(views, views.session.Undo());
}

void RedoCommand(Workspace &views)
{
    if (!views.editingEnabled || !views.session.History().CanRedo())
        return;
    ShowReplayedStep(views, views.session.Redo());
}

void ShowReplayedStep(Workspace &views, const EditStep *step)
{
    if (!step || !views.tree || !views.list)
        return;
    // Values do not show in the tree, unless the filter shows cards by their password.
    if (!step->TouchesOnlyValues() || views.notActualFilter)
        RebuildTreeKeepingOpen(views);
    ShowNode(views, step->FocusNode());
    ShowCut(views);
}
