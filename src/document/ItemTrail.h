#pragma once

#include "document/ItemWalk.h"
#include "document/TreePath.h"

#include <string_view>
#include <vector>

// The names of the items from the top level down to the one visited, kept up to date by
// Enter: what a path is made of, made into one only when it is asked for.
class ItemTrail
{
public:
    void Enter(const DocumentItem &item);
    // The item as WalkTree gives it, with its path.
    TreeItem Item(const NodeHandle &cards, const DocumentItem &item) const;

private:
    std::vector<std::string_view> m_names;
};
