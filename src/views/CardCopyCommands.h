#pragma once

class SafeView;

// The commands of the current card that work whatever the switches say, since they show
// nothing and change nothing: its login, password and URL copied through the secret
// clipboard, and its URL opened in the browser. A card without the value says so in the
// status bar.
class CardCopyCommands
{
public:
    explicit CardCopyCommands(SafeView &view)
        : m_view(view)
    {}

    void CopyLogin();
    void CopyPassword();
    void CopyUrl();
    // Opens the card's URL; an address that could run something on this computer
    // (`file:`, a command's scheme) is refused with a message.
    void OpenUrl();

private:
    SafeView &m_view;
};
