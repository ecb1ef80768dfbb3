#pragma once

#include "document/FragmentBuffer.h"

struct TreeDrop;
class SafeView;

// Cut: the tree's current category or card, or the value list's selected values. The next
// paste moves them; until then, or until the cut is cancelled, they show as cut.
void CutTreeItem(SafeView &views, FragmentKind kind);
void CutValues(SafeView &views);
// Whether a drop may happen: editing is on, the dragged kind fits the item as a paste
// would (the root takes categories, a category categories and cards, a card values), and
// a move never goes into the dragged node itself or below it.
bool CanDrop(const SafeView &views, const TreeDrop &drop);
// Moves (or copies) the dragged nodes onto the item, as one undoable step, and shows the
// result: moved or copied categories and cards become current at their new place, and
// values show in the card they went to.
void DropOnTree(SafeView &views, const TreeDrop &drop);
