/*
 * Copies, cuts, pastes and drops categories, cards and values. Copying and cutting hand the nodes
 * to the view's FragmentBuffer; pasting asks the buffer whether its content fits, whether it
 * refuses the target and whether the nodes move there, then changes the document inside a
 * SessionEdit. Drag and drop leaves the buffer's content aside: CanDrop judges the dragged nodes,
 * and DropOnTree places them with MoveInto or CopyInto. The root item shows no node, so what is
 * pasted or dropped on it goes to the Cards element.
 */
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

QList<NodeHandle> SelectedValues(const ValueList &list)
{
    QList<NodeHandle> values;
    // Rows without a node are skipped, so the list can come out empty although rows are selected;
    // callers test for that.
    for (int row : list.SelectedRows()) {
        const NodeHandle value = list.NodeOfRow(row);
        if (!value.IsNull())
            values.append(value);
    }
    return values;
}

PasteTarget TargetKind(const NodeHandle &node)
{
    // Needs the item's own node, not the one from DropNode: that swaps the root's null for Cards,
    // and the root would then count as a category.
    if (node.IsNull())
        return PasteTarget::RootItem;
    return IsCard(node) ? PasteTarget::Card : PasteTarget::Category;
}

// The node a drop or paste on the item adds to: Cards for the root.
NodeHandle DropNode(const SafeView &view, const QTreeWidgetItem *item)
{
    const NodeHandle node = CategoryTree::NodeOf(item);
    return node.IsNull() ? CardsElement(view.Session().Document()) : node;
}

} // namespace

void MoveCommands::CopyTreeItem(FragmentKind kind)
{
    const NodeHandle node = m_view.CurrentNode();
    if (node.IsNull())
        return;
    if (m_view.CopyBuffer().CopyNodes(node, kind))
        m_view.ShowCut();
}

void MoveCommands::CutTreeItem(FragmentKind kind)
{
    const NodeHandle node = m_view.CurrentNode();
    if (node.IsNull())
        return;
    if (m_view.CopyBuffer().CutNodes(node, kind))
        m_view.ShowCut();
}

void MoveCommands::CopyValues()
{
    const QList<NodeHandle> values = SelectedValues(*m_view.List());
    if (!values.isEmpty() && m_view.CopyBuffer().CopyNodes(values))
        m_view.ShowCut();
}

void MoveCommands::CutValues()
{
    if (!IsCard(m_view.CurrentNode()))
        return;
    const QList<NodeHandle> values = SelectedValues(*m_view.List());
    if (!values.isEmpty() && m_view.CopyBuffer().CutNodes(values))
        m_view.ShowCut();
}

void MoveCommands::PasteIntoCategory()
{
    QTreeWidgetItem *item = m_view.Tree()->currentItem();
    if (!item)
        return;
    const NodeHandle target = DropNode(m_view, item);
    const PasteTarget where = TargetKind(CategoryTree::NodeOf(item));
    if (target.IsNull() || where == PasteTarget::Card)
        return;
    FragmentBuffer &buffer = m_view.CopyBuffer();
    // Values pasted here would turn into categories; the menu offers only what fits.
    if (!buffer.CanPaste(where, true) || buffer.RefusesTarget(target))
        return;
    // Asked before the paste because the step's name is set when the edit is opened; the placing
    // below uses the same answer.
    const bool moves = buffer.MovesInto(target);
    QList<NodeHandle> pasted;
    {
        SessionEdit edit(m_view.Session(), moves ? Texts::kMoveStep : Texts::kPasteItem);
        pasted = buffer.PasteInto(target);
    }
    // Just the first pasted node is placed and made current, so a null one there ends the command
    // as an empty list does.
    if (pasted.isEmpty() || pasted.first().IsNull())
        return;
    // A pasted category shows all its cards, whatever the not-actual filter hides.
    QTreeWidgetItem *newItem
        = m_view.PlaceItems(item, pasted.mid(0, 1), moves ? Placing::Moved : Placing::Added);
    m_view.ShowCut();
    m_view.MakeItemCurrent(newItem);
}

void MoveCommands::PasteIntoCard()
{
    const NodeHandle card = m_view.CurrentNode();
    FragmentBuffer &buffer = m_view.CopyBuffer();
    // Editing is passed as on rather than looked up, so the caller has to check that switch first.
    if (!IsCard(card) || !buffer.CanPaste(PasteTarget::Card, true) || buffer.RefusesTarget(card))
        return;
    const bool moves = buffer.MovesInto(card);
    SessionEdit edit(m_view.Session(), moves ? Texts::kMoveStep : Texts::kPasteItem);
    if (buffer.PasteInto(card).isEmpty())
        return;
    m_view.RefreshValueList();
}

bool MoveCommands::CanDrop(const TreeDrop &drop) const
{
    if (!m_view.Switches().editing || !m_view.Session().IsOpen() || !drop.drag || !drop.target)
        return false;
    const NodeHandle node = CategoryTree::NodeOf(drop.target);
    if (!FragmentBuffer::Accepts(TargetKind(node), drop.drag->kind))
        return false;
    const NodeHandle into = DropNode(m_view, drop.target);
    if (into.IsNull())
        return false;
    // A copy needs nodes that are still in the safe and belong to the target's document; a single
    // node that fails refuses the whole drop.
    if (drop.action == Qt::CopyAction) {
        for (const NodeHandle &dragged : drop.drag->nodes) {
            if (!IsInSafe(dragged) || dragged.Document() != into.Document())
                return false;
        }
        return true;
    }
    return CanMoveInto(into, drop.drag->nodes);
}

void MoveCommands::DropOnTree(const TreeDrop &drop)
{
    // Asked again at the drop itself, which also ensures that the drag and the target are not null
    // below.
    if (!CanDrop(drop))
        return;
    // As in CanDrop, whatever is not a copy counts as a move.
    const bool moving = drop.action != Qt::CopyAction;
    const NodeHandle into = DropNode(m_view, drop.target);
    // Nodes and kind are taken out of the drag here, so nothing after the edit begins reads it
    // again.
    const QList<NodeHandle> nodes = drop.drag->nodes;
    const FragmentKind kind = drop.drag->kind;
    QList<NodeHandle> placed;
    {
        SessionEdit edit(m_view.Session(), moving ? Texts::kMoveStep : Texts::kCopyItem);
        placed = moving ? MoveInto(into, nodes) : CopyInto(into, nodes);
    }
    if (placed.isEmpty())
        return;
    if (kind == FragmentKind::Values) {
        // The card the values went to shows them, the last one selected.
        m_view.MakeItemCurrent(drop.target);
        m_view.List()->SelectValue(placed.last());
        m_view.ShowCut();
        return;
    }
    // Gives all the placed nodes to the tree, where PasteIntoCategory gives only the first.
    QTreeWidgetItem *last
        = m_view.PlaceItems(drop.target, placed, moving ? Placing::Moved : Placing::Added);
    m_view.ShowCut();
    m_view.MakeItemCurrent(last);
}
