/*
 * Filters the tree by a search text and steps through the cards that are left. The tree holds the
 * search in force, and SafeView holds the categories that were open before it began. ApplySearch
 * takes a new text, while the two refresh functions run the present one again; all three end in
 * Show, which swaps the search and then restores the current position. GoToHit walks the tree as
 * it stands and changes only the current item.
 */
#include "views/SearchCommands.h"

#include "document/CardSearch.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/SafeView.h"
#include "views/TreePosition.h"

#include <QTreeWidgetItemIterator>

namespace {

// Secret values are searched only while they are shown, so a hit does not give away what a hidden
// one contains.
CardSearch SearchFor(const SafeView &views, const QString &text)
{
    return CardSearch(text,
                      views.Switches().showValues ? SecretSearch::Included : SecretSearch::Skipped);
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

// With cards A, B and C and B current, before is A and after is C. The current card is left out of
// first and last too: with C current, last is B. With nothing current, passed stays false and
// before ends as the last card.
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

void Show(SafeView &views, const CardSearch &search)
{
    CategoryTree *tree = views.Tree();
    const bool wasSearching = !tree->Search().IsEmpty();
    const TreePosition position = TreePosition::OfCurrent(*tree);
    // Leaving a search gives back the categories that were open before it.
    QList<NodeHandle> &openBefore = views.OpenBeforeSearch();
    // Stored only on entering a search: typing "a" and then "ab" keeps the categories that were
    // open before "a".
    if (!wasSearching)
        openBefore = tree->ExpandedNodes();
    tree->SetSearch(search);
    if (search.IsEmpty()) {
        tree->ShowWhole(views.TreeFilter());
        tree->ExpandNodes(openBefore);
        openBefore.clear();
    } else {
        // Each key of the search moves items in and out of the view: none is made twice.
        tree->FilterTree(views.Session().Document(), views.TreeFilter());
    }
    position.Restore(*tree);
}

} // namespace

void ApplySearch(SafeView &views, const QString &text)
{
    if (!views.Session().IsOpen() || views.Tree()->Search().Text() == text)
        return;
    Show(views, SearchFor(views, text));
}

void RefreshSearch(SafeView &views)
{
    if (!views.Session().IsOpen() || views.Tree()->Search().IsEmpty())
        return;
    // The text is the same, but the switch for showing values may have changed since the search
    // was made.
    Show(views, SearchFor(views, views.Tree()->Search().Text()));
}

void RefreshSearchAfterEdit(SafeView &views)
{
    if (!views.Session().IsOpen() || views.Tree()->Search().IsEmpty())
        return;
    // This comes before the refresh, which filters the tree again and might otherwise drop the
    // edited item.
    views.Tree()->KeepShown(CategoryTree::NodeOf(views.Tree()->currentItem()));
    RefreshSearch(views);
}

bool GoToHit(SafeView &views, HitStep step)
{
    QTreeWidgetItem *current = views.Tree()->currentItem();
    const Hits hits = HitsAround(views.Tree(), current);
    // Next wraps from the last card to the first, and Previous from the first to the last.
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
    views.MakeItemCurrent(chosen);
    return true;
}
