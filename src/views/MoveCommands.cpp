#include "views/MoveCommands.h"

#include "document/DocumentAccess.h"
#include "document/NodeMoves.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"
#include "views/CategoryTree.h"
#include "views/NodeDrag.h"
#include "views/SafeView.h"
#include "views/ValueList.h"

namespace {

NodeHandle CurrentNode(const SafeView &views)
{
    return views.Tree() ? CategoryTree::NodeOf(views.Tree()->currentItem()) : NodeHandle();
}

QList<NodeHandle> SelectedValues(const SafeView &views)
{
    QList<NodeHandle> values;
    if (!views.List())
        return values;
    for (int row : views.List()->SelectedRows()) {
        const NodeHandle value = views.List()->NodeOfRow(row);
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
NodeHandle DropNode(const SafeView &views, const QTreeWidgetItem *item)
{
    const NodeHandle node = CategoryTree::NodeOf(item);
    return node.IsNull() ? CardsElement(views.Session().Document()) : node;
}

} // namespace

void CutTreeItem(SafeView &views, FragmentKind kind)
{
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    if (views.CopyBuffer().CutNodes(node, kind))
        views.ShowCut();
}

void CutValues(SafeView &views)
{
    if (!IsCard(CurrentNode(views)))
        return;
    const QList<NodeHandle> values = SelectedValues(views);
    if (!values.isEmpty() && views.CopyBuffer().CutNodes(values))
        views.ShowCut();
}

bool CanDrop(const SafeView &views, const TreeDrop &drop)
{
    if (!views.Switches().editing || !views.Session().IsOpen() || !drop.drag || !drop.target)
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

void DropOnTree(SafeView &views, const TreeDrop &drop)
{
    if (!CanDrop(views, drop))
        return;
    const bool moving = drop.action != Qt::CopyAction;
    const NodeHandle into = DropNode(views, drop.target);
    const QList<NodeHandle> nodes = drop.drag->nodes;
    const FragmentKind kind = drop.drag->kind;
    QList<NodeHandle> placed;
    {
        SessionEdit edit(views.Session(), moving ? Texts::kMoveStep : Texts::kCopyItem);
        placed = moving ? MoveInto(into, nodes) : CopyInto(into, nodes);
    }
    if (placed.isEmpty())
        return;
    if (kind == FragmentKind::Values) {
        // The card the values went to shows them, the last one selected.
        views.MakeItemCurrent(drop.target);
        views.List()->SelectValue(placed.last());
        views.ShowCut();
        return;
    }
    QTreeWidgetItem *last
        = views.PlaceItems(drop.target, placed, moving ? Placing::Moved : Placing::Added);
    views.ShowCut();
    views.MakeItemCurrent(last);
}
