#include "views/MoveCommands.h"

#include "document/DocumentAccess.h"
#include "document/NodeMoves.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"
#include "views/CategoryTree.h"
#include "views/NodeDrag.h"
#include "views/ValueList.h"
#include "views/ViewUpdates.h"
#include "views/Workspace.h"

namespace {

NodeHandle CurrentNode(const Workspace &state)
{
    return state.tree ? CategoryTree::NodeOf(state.tree->CurrentItem()) : NodeHandle();
}

QList<NodeHandle> SelectedValues(const Workspace &state)
{
    QList<NodeHandle> values;
    if (!state.list)
        return values;
    for (int row : state.list->SelectedRows()) {
        const NodeHandle value = state.list->NodeOfRow(row);
        if (!value.IsNull())
            values.append(value);
    }
    return values;
}

PasteTarget TargetKind(const NodeHandle &node)
{
    if (node.IsNull())
        return PasteTarget::RootItem;
    return IsCard(node) ? PasteTarget::Card : PasteTarget::Category;
}

// The node a drop or paste on the item adds to: Cards for the root.
NodeHandle DropNode(const Workspace &state, const QTreeWidgetItem *item)
{
    const NodeHandle node = CategoryTree::NodeOf(item);
    return node.IsNull() ? CardsElement(state.session.Document()) : node;
}

} // namespace

void CutTreeItem(Workspace &state, FragmentKind kind)
{
    const NodeHandle node = CurrentNode(state);
    if (node.IsNull())
        return;
    if (state.copyBuffer.CutNodes(node, kind))
        ShowCut(state);
}

void CutValues(Workspace &state)
{
    if (!IsCard(CurrentNode(state)))
        return;
    const QList<NodeHandle> values = SelectedValues(state);
    if (!values.isEmpty() && state.copyBuffer.CutNodes(values))
        ShowCut(state);
}

void CancelCut(Workspace &state)
{
    if (!state.copyBuffer.IsCut())
        return;
    state.copyBuffer.CancelCut();
    ShowCut(state);
}

bool CanDrop(const Workspace &state, const TreeDrop &drop)
{
    if (!state.editingEnabled || !state.session.IsOpen() || !drop.drag || !drop.target)
        return false;
    const NodeHandle node = CategoryTree::NodeOf(drop.target);
    if (!FragmentBuffer::Accepts(TargetKind(node), drop.drag->kind))
        return false;
    const NodeHandle into = DropNode(state, drop.target);
    if (into.IsNull())
        return false;
    if (drop.action == Qt::CopyAction) {
        for (const NodeHandle &dragged : drop.drag->nodes) {
            if (!IsInSafe(dragged) || dragged.Document() != into.Document())
                return false;
        }
        return true;
    }
    return CanMoveInto(into, drop.drag->nodes);
}

void DropOnTree(Workspace &state, const TreeDrop &drop)
{
    if (!CanDrop(state, drop))
        return;
    const bool moving = drop.action != Qt::CopyAction;
    const NodeHandle into = DropNode(state, drop.target);
    const QList<NodeHandle> nodes = drop.drag->nodes;
    const FragmentKind kind = drop.drag->kind;
    QList<NodeHandle> placed;
    {
        SessionEdit edit(state.session, moving ? Texts::kMoveStep : Texts::kCopyItem);
        placed = moving ? MoveInto(into, nodes) : CopyInto(into, nodes);
    }
    if (placed.isEmpty())
        return;
    if (kind == FragmentKind::Values) {
        // The card the values went to shows them, the last one selected.
        MakeItemCurrent(state, drop.target);
        state.list->SelectValue(placed.last());
        ShowCut(state);
        return;
    }
    QTreeWidgetItem *last
        = PlaceItems(state, drop.target, placed, moving ? Placing::Moved : Placing::Added);
    ShowCut(state);
    MakeItemCurrent(state, last);
}
