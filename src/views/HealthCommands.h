#pragma once

class SafeView;

// The password health commands of the views.
class HealthCommands
{
public:
    explicit HealthCommands(SafeView &view)
        : m_view(view)
    {}

    // Tools > Password Report...: the report of every password of the open safe, looked up
    // in the breached passwords list of Options when one is set; the card the user goes to
    // from it becomes the tree's current item.
    void ShowPasswordReport();
    // Password History... of the tree's current card: its old passwords by date, and
    // Restore, which makes the chosen one the card's password again as one undoable step.
    void ShowPasswordHistory();

private:
    SafeView &m_view;
};
