#include "views/SearchCommands.h"

#include "document/CardSearch.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/TreePosition.h"
#include "views/ViewUpdates.h"
#include "views/Workspace.h"

#include <QTreeWidgetItemIterator>

namespace {

CardSearch SearchFor(const Workspace &views, const QString &text)
{
    return CardSearch(text, views.showValues ? SecretSearch::Included : SecretSearch::Skipped);
}

// The cards found around the current item, in display order; a search made every item, so
// none is missed.
struct Hits
{
    QTreeWidgetItem *first = nullptr;
    QTreeWidgetItem *last = nullptr;
    QTreeWidgetItem *before = nullptr;
    QTreeWidgetItem *after = nullptr;
};

Hits HitsAround(CategoryTree *tree, const QTreeWidgetItem *current)
{
    Hits hits;
    bool passed = false;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (item == current) {
            passed = true;
            continue;
        }
        if (CategoryTree::KindOf(item) != TreeItemKind::Card)
            continue;
        if (!hits.first)
            hits.first = item;
        hits.last = item;
        if (!passed)
            hits.before = item;
        else if (!hits.after)
            hits.after = item;
    }
    return hits;
}

void Show(Workspace &views, const CardSearch &search)
{
    CategoryTree *tree = views.tree;
    const bool wasSearching = !tree->Search().IsEmpty();
    const TreePosition position = TreePosition::OfCurrent(*tree);
    // Leaving a search gives back the categories that were open before it.
    const QList<NodeHandle> open = wasSearching ? views.openBeforeSearch : tree->ExpandedNodes();
    if (!wasSearching)
        views.openBeforeSearch = open;
    tree->SetSearch(search);
    ShowSafe(views);
    if (search.IsEmpty()) {
        tree->ExpandNodes(open);
        views.openBeforeSearch.clear();
    }
    position.Restore(*tree);
}

} // namespace

void ApplySearch(Workspace &views, const QString &text)
{
    if (!views.tree || !views.session.IsOpen() || views.tree->Search().Text() == text)
        return;
    Show(views, SearchFor(views, text));
}

void RefreshSearch(Workspace &views)
{
    if (!views.tree || !views.session.IsOpen() || views.tree->Search().IsEmpty())
        return;
    Show(views, SearchFor(views, views.tree->Search().Text()));
}

bool GoToHit(Workspace &views, HitStep step)
{
    if (!views.tree)
        return false;
    QTreeWidgetItem *current = views.tree->currentItem();
    const Hits hits = HitsAround(views.tree, current);
    QTreeWidgetItem *chosen = hits.first;
    if (step == HitStep::Next)
        chosen = hits.after ? hits.after : hits.first;
    if (step == HitStep::Previous)
        chosen = hits.before ? hits.before : hits.last;
    // The current card is the only one found.
    if (!chosen && CategoryTree::KindOf(current) == TreeItemKind::Card)
        chosen = current;
    if (!chosen)
        return false;
    MakeItemCurrent(views, chosen);
    return true;
}
