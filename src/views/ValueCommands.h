#pragma once

class OneTimePasswordCommands;
class SafeView;
class TreeCommands;

// The editing commands of the value list's rows: a value edited or deleted, and its text
// copied. A category's one "Description" row is edited as the category is.
class ValueCommands
{
public:
    ValueCommands(SafeView &view, TreeCommands &treeCommands,
                  OneTimePasswordCommands &oneTimePasswords)
        : m_view(view)
        , m_treeCommands(treeCommands)
        , m_oneTimePasswords(oneTimePasswords)
    {}

    // Puts the first selected row's whole value on the clipboard through SecretClipboard:
    // marked as a secret for clipboard managers and cleared again after a while.
    void CopyValueText();
    void EditValue();
    void DeleteValues();

private:
    SafeView &m_view;
    TreeCommands &m_treeCommands;
    OneTimePasswordCommands &m_oneTimePasswords;
};
