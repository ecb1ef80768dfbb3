#pragma once

#include "document/FragmentBuffer.h"

class SafeView;
struct TreeDrop;

// The clipboard and move commands of the views: copy, cut and paste of categories, cards
// and values through the view's copy buffer, and dragging nodes onto the tree. A paste after a cut
// moves; until then, or until the cut is cancelled, the cut nodes show as cut.
class MoveCommands
{
public:
    explicit MoveCommands(SafeView &view)
        : m_view(view)
    {}

    // The tree's current category or card, or the list's selected values.
    void CopyTreeItem(FragmentKind kind);
    void CutTreeItem(FragmentKind kind);
    void CopyValues();
    void CutValues();
    // Pastes the copy buffer under the tree's current category (Cards for the root), or
    // into its current card.
    void PasteIntoCategory();
    void PasteIntoCard();
    // Whether a drop may happen: editing is on, the dragged kind fits the item as a paste
    // would (the root takes categories, a category categories and cards, a card values),
    // and a move never goes into the dragged node itself or below it.
    [[nodiscard]] bool CanDrop(const TreeDrop &drop) const;
    // Moves (or copies) the dragged nodes onto the item, as one undoable step, and shows
    // the result: moved or copied categories and cards become current at their new place,
    // and values show in the card they went to.
    void DropOnTree(const TreeDrop &drop);

private:
    SafeView &m_view;
};
