#pragma once

#include "document/ItemWalk.h"
#include "document/TreePath.h"

#include <functional>
#include <string_view>
#include <vector>

// The names of an item and of the categories above it, from the top level down, in the
// document's UTF-8.
using TrailNames = std::vector<std::string_view>;

// The path the names make, as TreeItem's path is written (each name as EscapeName writes
// it, joined by "/"), given to `use` in pieces, so that a long name is never escaped whole.
void ForEachPathPiece(const TrailNames &names,
                      const std::function<void(std::string_view piece)> &use);

// The names of the items from the top level down to the one visited, kept up to date by
// Enter: what a path is made of, made into one only when it is asked for.
class ItemTrail
{
public:
    void Enter(const DocumentItem &item);
    // The item as WalkTree gives it, with its path.
    TreeItem Item(const NodeHandle &cards, const DocumentItem &item) const;
    // The names down to the item entered last, its own included.
    const TrailNames &Names() const { return m_names; }

private:
    TrailNames m_names;
};
