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

NodeHandle CurrentNode(const Workspace &views)
{
    return views.tree ? CategoryTree::NodeOf(views.tree->currentItem()) : NodeHandle();
}

QList<NodeHandle> SelectedValues(const Workspace &views)
{
    QList<NodeHandle> values;
    if (!views.list)
        return values;
    for (int row : views.list->SelectedRows()) {
        const NodeHandle value = views.list->NodeOfRow(row);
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
NodeHandle DropNode(const Workspace &views, const QTreeWidgetItem *item)
{
    const NodeHandle node = CategoryTree::NodeOf(item);
    return node.IsNull() ? CardsElement(views.session.Document()) : node;
}

} // namespace

void CutTreeItem(Workspace &views, FragmentKind kind)
{
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    if (views.copyBuffer.CutNodes(node, kind))
        ShowCut(views);
}

void CutValues(Workspace &views)
{
    if (!IsCard(CurrentNode(views)))
        return;
    const QList<NodeHandle> values = SelectedValues(views);
    if (!values.isEmpty() && views.copyBuffer.CutNodes(values))
        ShowCut(views);
}

void CancelCut(Workspace &views)
{
    if (!views.copyBuffer.IsCut())
        return;
    views.copyBuffer.CancelCut();
    ShowCut(views);
}

bool CanDrop(const Workspace &views, const TreeDrop &drop)
{
    if (!views.editingEnabled || !views.session.IsOpen() || !drop.drag || !drop.target)
        return false;
    const NodeHandle node = CategoryTree::NodeOf(drop.target);
    if (!FragmentBuffer::Accepts(TargetKind(node), drop.drag->kind))
        return false;
    const NodeHandle into = DropNode(views, drop.target);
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

void DropOnTree(Workspace &views, const TreeDrop &drop)
{
    if (!CanDrop(views, drop))
        return;
    const bool moving = drop.action != Qt::CopyAction;
    const NodeHandle into = DropNode(views, drop.target);
    const QList<NodeHandle> nodes = drop.drag->nodes;
    const FragmentKind kind = drop.drag->kind;
    QList<NodeHandle> placed;
    {
        SessionEdit edit(views.session, moving ? Texts::kMoveStep : Texts::kCopyItem);
        placed = moving ? MoveInto(into, nodes) : CopyInto(into, nodes);
    }
    if (placed.isEmpty())
        return;
    if (kind == FragmentKind::Values) {
        // The card the values went to shows them, the last one selected.
        MakeItemCurrent(views, drop.target);
        views.list->SelectValue(placed.last());
        ShowCut(views);
        return;
    }
    QTreeWidgetItem *last
        = PlaceItems(views, drop.target, placed, moving ? Placing::Moved : Placing::Added);
    ShowCut(views);
    MakeItemCurrent(views, last);
}
