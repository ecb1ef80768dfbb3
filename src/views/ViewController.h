#pragma once

#include "views/CardCopyCommands.h"
#include "views/FindCommand.h"
#include "views/HealthCommands.h"
#include "views/HistoryCommands.h"
#include "views/MoveCommands.h"
#include "views/OneTimePasswordCommands.h"
#include "views/PasswordCommands.h"
#include "views/SafeView.h"
#include "views/TreeCommands.h"
#include "views/ValueCommands.h"

// The views of the open safe with their commands: the tree's and the list's editing, the
// clipboard and moves, the history, the passwords and Find, each a part of its own, and
// the rules that say which of them can run now. The window's command table names these
// parts and rules.
class ViewController : public SafeView
{
    Q_OBJECT
public:
    ViewController(SafeSession &session, SettingsRecord &settings, CommandRegistry &commands,
                   QWidget *window, QWidget *viewParent);

    [[nodiscard]] TreeCommands &TreeItems() { return m_treeCommands; }
    [[nodiscard]] ValueCommands &Values() { return m_valueCommands; }
    [[nodiscard]] MoveCommands &Moves() { return m_moveCommands; }
    [[nodiscard]] HistoryCommands &History() { return m_historyCommands; }
    [[nodiscard]] PasswordCommands &Passwords() { return m_passwordCommands; }
    [[nodiscard]] OneTimePasswordCommands &OneTimePasswords() { return m_oneTimePasswords; }
    [[nodiscard]] CardCopyCommands &CardCopies() { return m_cardCopies; }
    [[nodiscard]] FindCommand &Finder() { return m_find; }
    [[nodiscard]] HealthCommands &Health() { return m_health; }

    // Whether the views' commands can run now. None runs without an open, unlocked safe.
    // The tree's commands need editing, but the one-time password's, which change
    // nothing; a paste also needs a fragment that fits the item and, after a cut, a place
    // the cut nodes can move to.
    [[nodiscard]] bool IsUsable() const;
    // Undo and Redo need editing and a step to take.
    [[nodiscard]] bool CanUndo() const;
    [[nodiscard]] bool CanRedo() const;
    [[nodiscard]] bool CanEditTree() const;
    // The toolbar shows Add Card for every item; cards live in categories only.
    [[nodiscard]] bool CanAddCard() const;
    [[nodiscard]] bool CanPasteIntoCategory() const;
    [[nodiscard]] bool CanPasteIntoCard() const;
    [[nodiscard]] bool HasOneTimePassword() const;
    // The card's copy and URL commands and its password history change and show nothing:
    // any card will do (the history's Restore asks for editing itself).
    [[nodiscard]] bool HasCard() const;
    // Cut, Copy and Delete of the selected values.
    [[nodiscard]] bool CanChangeSelectedValues() const;
    // "Copy Text" works without editing and while values are hidden; with no row selected
    // it says so.
    [[nodiscard]] bool CanCopyValueText() const;
    [[nodiscard]] bool CanPasteValues() const;
    [[nodiscard]] bool CanAddValue() const;
    [[nodiscard]] bool CanEditValue() const;

private:
    [[nodiscard]] bool IsEditing() const;
    // An edit while the search field narrows the tree shows the search again: a card that
    // no longer holds the text goes, one that now does comes.
    void FollowChangesInSearch();
    [[nodiscard]] int SelectedCount() const;

    TreeCommands m_treeCommands;
    OneTimePasswordCommands m_oneTimePasswords;
    ValueCommands m_valueCommands;
    MoveCommands m_moveCommands;
    HistoryCommands m_historyCommands;
    PasswordCommands m_passwordCommands;
    CardCopyCommands m_cardCopies;
    FindCommand m_find;
    HealthCommands m_health;
    bool m_searchRefreshQueued = false;
};
