/*
 * Records the way from the root to an item and walks it again later. OfCurrent() climbs from the
 * current item, so its steps come out last level first and are turned round; Restore() goes down
 * from the root one step at a time. Both must match siblings and count them from 1 in child order
 * in the same way.
 */
#include "views/TreePosition.h"

#include "views/CategoryTree.h"

#include <algorithm>

namespace {

bool SameKindAndName(const QTreeWidgetItem *a, const QTreeWidgetItem *b)
{
    return CategoryTree::KindOf(a) == CategoryTree::KindOf(b) && a->text(0) == b->text(0);
}

// The number of the item among its siblings of the same kind and name, from 1.
int Occurrence(QTreeWidgetItem *item)
{
    const QTreeWidgetItem *parent = item->parent();
    int occurrence = 0;
    // The item itself is included: for Mail, Bank, Mail of one kind, the second Mail gives 2. The
    // item must have a parent, which the loop in OfCurrent() ensures.
    for (int index = 0; index <= parent->indexOfChild(item); ++index) {
        if (SameKindAndName(parent->child(index), item))
            ++occurrence;
    }
    return occurrence;
}

} // namespace

TreePosition TreePosition::OfCurrent(const CategoryTree &tree)
{
    TreePosition position;
    for (QTreeWidgetItem *item = tree.currentItem(); item && item->parent();
         item = item->parent()) {
        position.m_steps.push_back({CategoryTree::KindOf(item), item->text(0), Occurrence(item)});
    }
    std::reverse(position.m_steps.begin(), position.m_steps.end());
    return position;
}

void TreePosition::Restore(CategoryTree &tree) const
{
    QTreeWidgetItem *item = tree.RootItem();
    if (!item)
        return;
    for (const Step &step : m_steps) {
        // Filled before the search, which looks only at the children present.
        tree.FillItem(item);
        QTreeWidgetItem *found = nullptr;
        int occurrence = 0;
        for (int index = 0; index < item->childCount() && !found; ++index) {
            QTreeWidgetItem *child = item->child(index);
            // The count comes last in the condition, so it rises only for a child of the right
            // kind and name.
            if (CategoryTree::KindOf(child) == step.kind && child->text(0) == step.name
                && ++occurrence == step.occurrence) {
                found = child;
            }
        }
        if (!found)
            break;
        item = found;
    }
    tree.setCurrentItem(item);
}
