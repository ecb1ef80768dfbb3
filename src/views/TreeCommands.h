#pragma once

class SafeView;

// The editing commands of the tree's items: categories and cards added, renamed and
// deleted, and a value added to a card. Each works on the tree's current item, changes
// the document first, recording the change as one undoable step of the session, then
// updates the tree in place and refreshes the value list where what it shows changed.
class TreeCommands
{
public:
    explicit TreeCommands(SafeView &view)
        : m_view(view)
    {}

    void AddCategory();
    void AddCard();
    void EditCategory();
    void EditCard();
    void DeleteTreeItem();
    void AddValue();

private:
    SafeView &m_view;
};
