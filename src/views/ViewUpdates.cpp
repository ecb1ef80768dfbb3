#include "views/ViewUpdates.h"

#include "document/DocumentAccess.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"
#include "views/Workspace.h"

Filter TreeFilter(const Workspace &state)
{
    return state.notActualFilter ? Filter::NotActualOnly : Filter::All;
}

void ShowSafe(Workspace &state)
{
    state.tree->ClearTree();
    state.tree->RebuildTree(state.session.Document(), TreeFilter(state));
}

void RebuildTreeKeepingOpen(Workspace &state)
{
    const QList<NodeHandle> open = state.tree->ExpandedNodes();
    ShowSafe(state);
    state.tree->ExpandNodes(open);
}

void MakeItemCurrent(Workspace &state, QTreeWidgetItem *item)
{
    if (!item)
        return;
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    if (state.tree->CurrentItem() == item)
        RefreshValueList(state);
    else
        state.tree->setCurrentItem(item);
    state.tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

QTreeWidgetItem *PlaceItems(Workspace &state, QTreeWidgetItem *target,
                            const QList<NodeHandle> &nodes, Placing placing)
{
    QTreeWidgetItem *last = nullptr;
    for (const NodeHandle &node : nodes) {
        // The old item goes with its subtree, giving back its handles.
        if (placing == Placing::Moved)
            delete state.tree->ItemOf(node);
        const TreeItemKind kind = IsCard(node) ? TreeItemKind::Card : TreeItemKind::Category;
        // Like a paste, a category shows all its cards, whatever the filter hides. Its
        // items are built before they join the tree, so a screen reader hears of one row.
        last = state.tree->InsertSubtree(target, NameOf(node), kind, node, Filter::All);
    }
    return last;
}

void ShowCut(Workspace &state)
{
    const QList<NodeHandle> cut = state.copyBuffer.CutSources();
    if (state.tree)
        state.tree->MarkCut(cut);
    if (state.list)
        state.list->MarkCut(cut);
}
