#pragma once

#include "document/FragmentBuffer.h"
#include "document/NodeHandle.h"
#include "resources/CommandIds.h"

#include <QList>

class QTreeWidgetItem;
struct TreeDrop;
struct Workspace;

// Whether the nodes a tree update is about are new in the safe or came from elsewhere in it.
enum class Placing { Added, Moved };

// Cut: the tree's current category or card, or the value list's selected values. The next
// paste moves them; until then, or until the cut is cancelled, they show as cut.
void CutTreeItem(Workspace &state, FragmentKind kind);
void CutValues(Workspace &state);
// Ends a cut without moving anything (Esc); the copy buffer keeps what was cut as a copy.
void CancelCut(Workspace &state);
// Shows the items and rows of the cut nodes as cut, and every other one as usual.
void ShowCut(Workspace &state);

// Whether a drop may happen: editing is on, the dragged kind fits the item as a paste
// would (the root takes categories, a category categories and cards, a card values), and
// a move never goes into the dragged node itself or below it.
bool CanDrop(const Workspace &state, const TreeDrop &drop);
// Moves (or copies) the dragged nodes onto the item, as one undoable step, and shows the
// result: moved or copied categories and cards become current at their new place, and
// values show in the card they went to.
void DropOnTree(Workspace &state, const TreeDrop &drop);

// Puts items for nodes that now sit at the end of `target`'s node, and takes away the
// items moved nodes had at their old place; categories get their whole subtree. Gives the
// last new item.
QTreeWidgetItem *PlaceItems(Workspace &state, QTreeWidgetItem *target,
                            const QList<NodeHandle> &nodes, Placing placing);

// The Edit menu's Cut, Copy and Paste: on the selected values while the value list has
// the focus, otherwise on the tree's current item. Only while editing is on.
void RunEditMenuCommand(Workspace &state, CommandId command);
