#pragma once

class SafeView;

// The commands that replace passwords with generated ones, after a question.
class PasswordCommands
{
public:
    explicit PasswordCommands(SafeView &view)
        : m_view(view)
    {}

    // Replaces every password that may be changed automatically and reports the counts.
    void ChangeAllPasswords();
    // Replaces the password of the card that is the tree's current item.
    void ChangeCardPassword();

private:
    SafeView &m_view;
};
