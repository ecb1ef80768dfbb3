/*
 * Puts the command parts together over one safe, tree and list, and answers which of their
 * commands can run at this moment. The rules keep no state: each works its answer out from the
 * session, the editing switch, the tree's current node, the list's selection or the copy buffer
 * when asked. Changes to the document come back through a signal and lead to one queued refresh of
 * a running search.
 */
#include "views/ViewController.h"

#include "document/DocumentAccess.h"
#include "document/EditHistory.h"
#include "document/Schema.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/SearchCommands.h"
#include "views/ValueList.h"

// Members are built in the order the class declares them, so m_treeCommands and m_oneTimePasswords
// have to stay above m_valueCommands, which is handed both.
ViewController::ViewController(SafeSession &session, SettingsRecord &settings,
                               CommandRegistry &commands, QWidget *window, QWidget *viewParent)
    : SafeView(session, settings, commands, window, viewParent)
    , m_treeCommands(*this)
    , m_oneTimePasswords(*this)
    , m_valueCommands(*this, m_treeCommands, m_oneTimePasswords)
    , m_moveCommands(*this)
    , m_historyCommands(*this)
    , m_passwordCommands(*this)
    , m_cardCopies(*this)
    , m_find(*this)
    , m_health(*this)
{
    Tree()->SetDropRule([this](const TreeDrop &drop) { return m_moveCommands.CanDrop(drop); });
    connect(Tree(), &CategoryTree::DropRequested, this, [this](const TreeDrop &drop) {
        m_moveCommands.DropOnTree(drop);
        emit SelectionChanged();
    });
    FollowChangesInSearch();
}

void ViewController::FollowChangesInSearch()
{
    // A search shows what it finds in the safe as it now is, once the command that changed
    // it has put its items in place and made the one it acted on current.
    connect(&Session(), &SafeSession::DocumentChanged, this, [this] {
        // Runs for each change, ahead of the early return, so it happens also with an empty search
        // field or a refresh already waiting.
        Tree()->ForgetSearchText();
        if (Tree()->Search().IsEmpty() || m_searchRefreshQueued)
            return;
        // Three changes signalled within one command queue one refresh: the first sets the flag,
        // the other two return above.
        m_searchRefreshQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the refresh, so a change signalled while it runs can queue
                // another.
                m_searchRefreshQueued = false;
                RefreshSearchAfterEdit(*this);
            },
            Qt::QueuedConnection);
    });
}

bool ViewController::IsUsable() const
{
    return Session().IsOpen() && !Session().IsLocked();
}

bool ViewController::IsEditing() const
{
    return IsUsable() && Switches().editing;
}

int ViewController::SelectedCount() const
{
    return static_cast<int>(List()->SelectedRows().size());
}

bool ViewController::CanUndo() const
{
    return Switches().editing && Session().History().CanUndo();
}

bool ViewController::CanRedo() const
{
    return Switches().editing && Session().History().CanRedo();
}

bool ViewController::CanEditTree() const
{
    return IsEditing();
}

bool ViewController::CanAddCard() const
{
    const NodeHandle node = CurrentNode();
    return IsEditing() && !node.IsNull() && !IsCard(node);
}

bool ViewController::CanPasteIntoCategory() const
{
    const NodeHandle node = CurrentNode();
    const PasteTarget where = node.IsNull() ? PasteTarget::RootItem : PasteTarget::Category;
    // A paste on the root goes into Cards.
    const NodeHandle into = node.IsNull() ? CardsElement(Session().Document()) : node;
    return IsEditing() && CopyBuffer().CanPaste(where, true) && !CopyBuffer().RefusesTarget(into);
}

bool ViewController::CanPasteIntoCard() const
{
    const NodeHandle node = CurrentNode();
    const NodeHandle into = node.IsNull() ? CardsElement(Session().Document()) : node;
    return IsEditing() && CopyBuffer().CanPaste(PasteTarget::Card, true)
           && !CopyBuffer().RefusesTarget(into);
}

bool ViewController::HasOneTimePassword() const
{
    // HasCard comes first, so a value is looked up only in a card of an open, unlocked safe.
    return HasCard() && !FindCardValue(CurrentNode(), Schema::kOneTimePasswordValue).IsNull();
}

bool ViewController::HasCard() const
{
    return IsUsable() && IsCard(CurrentNode());
}

bool ViewController::CanChangeSelectedValues() const
{
    return IsEditing() && IsCard(CurrentNode()) && SelectedCount() > 0;
}

bool ViewController::CanCopyValueText() const
{
    return IsUsable() && List()->RowCount() > 0;
}

bool ViewController::CanPasteValues() const
{
    return IsEditing() && IsCard(CurrentNode()) && CopyBuffer().CanPaste(PasteTarget::Card, true);
}

bool ViewController::CanAddValue() const
{
    return IsEditing() && IsCard(CurrentNode());
}

bool ViewController::CanEditValue() const
{
    // No card is asked for, so the Description row of a category counts too; two selected rows
    // give false.
    return IsEditing() && SelectedCount() == 1;
}
