#pragma once

#include "document/NodeHandle.h"

#include <QList>

class QTreeWidgetItem;
struct Workspace;
enum class Filter;

// Whether the nodes a tree update is about are new in the safe or came from elsewhere in it.
enum class Placing { Added, Moved };

// How the views show what a command or the session changed: the tree filled anew, items
// put in place, an item made current, the cut nodes marked. The commands and the window
// all show changes through these.

// The filter the tree shows the safe under: the "Show Not Actual Passwords" switch.
[[nodiscard]] Filter TreeFilter(const Workspace &views);
// Empties the tree and fills it from the open safe under the switch: the one way the tree
// is built from the whole safe.
void ShowSafe(Workspace &views);
// The same, opening again the categories that were open.
void RebuildTreeKeepingOpen(Workspace &views);
// Makes an item current and shows it, opening the categories above it; the value list
// follows (refreshed also when the item already was current).
void MakeItemCurrent(Workspace &views, QTreeWidgetItem *item);
// Puts items for nodes that now sit at the end of `target`'s node, and takes away the
// items moved nodes had at their old place; categories get their whole subtree. Gives the
// last new item.
QTreeWidgetItem *PlaceItems(Workspace &views, QTreeWidgetItem *target,
                            const QList<NodeHandle> &nodes, Placing placing);
// Shows the items and rows of the cut nodes as cut, and every other one as usual.
void ShowCut(Workspace &views);
