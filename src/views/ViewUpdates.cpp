#include "views/ViewUpdates.h"

#include "document/DocumentAccess.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"
#include "views/Workspace.h"

Filter TreeFilter(const Workspace &views)
{
    return views.notActualFilter ? Filter::NotActualOnly : Filter::All;
}

void ShowSafe(Workspace &views)
{
    views.tree->ClearTree();
    views.tree->RebuildTree(views.session.Document(), TreeFilter(views));
}

void RebuildTreeKeepingOpen(Workspace &views)
{
    const QList<NodeHandle> open = views.tree->ExpandedNodes();
    ShowSafe(views);
    views.tree->ExpandNodes(open);
}

void MakeItemCurrent(Workspace &views, QTreeWidgetItem *item)
{
    if (!item)
        return;
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    if (views.tree->currentItem() == item)
        RefreshValueList(views);
    else
        views.tree->setCurrentItem(item);
    views.tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

QTreeWidgetItem *PlaceItems(Workspace &views, QTreeWidgetItem *target,
                            const QList<NodeHandle> &nodes, Placing placing)
{
    QTreeWidgetItem *last = nullptr;
    for (const NodeHandle &node : nodes) {
        // The old item goes with its subtree, giving back its handles.
        if (placing == Placing::Moved)
            delete views.tree->ItemOf(node);
        const TreeItemKind kind = IsCard(node) ? TreeItemKind::Card : TreeItemKind::Category;
        // Like a paste, a category shows all its cards, whatever the filter hides. Its
        // items are built before they join the tree, so a screen reader hears of one row.
        last = views.tree->InsertSubtree(target, NameOf(node), kind, node, Filter::All);
    }
    return last;
}

void ShowCut(Workspace &views)
{
    const QList<NodeHandle> cut = views.copyBuffer.CutSources();
    if (views.tree)
        views.tree->MarkCut(cut);
    if (views.list)
        views.list->MarkCut(cut);
}
