#pragma once

#include "resources/Icons.h"

#include <QString>

#include <vector>

class CategoryTree;

// Where the current item of the category tree is, told by names rather than by nodes, so
// it can be found again in the tree of another version of the same safe: for each level
// below the root, the item's kind, its name and its occurrence among same-named siblings
// of that kind.
class TreePosition
{
public:
    // The position of the tree's current item; empty for the root or no item.
    static TreePosition OfCurrent(const CategoryTree &tree);
    // Makes the item at this position current, or the nearest of its ancestors the tree
    // still holds.
    void Restore(CategoryTree &tree) const;

private:
    struct Step
    {
        TreeItemKind kind;
        QString name;
        int occurrence;
    };
    std::vector<Step> m_steps;
};
