#pragma once

class NodeHandle;
class SafeView;

// The commands of a card's one-time password: its "TOTP" value, an otpauth://totp/ URI.
class OneTimePasswordCommands
{
public:
    explicit OneTimePasswordCommands(SafeView &view)
        : m_view(view)
    {}

    // Copies the current code of the current card's one-time password through
    // SecretClipboard, also while values are hidden; it is cleared when the code changes
    // if that comes before the usual time. A card without a usable one says why.
    void CopyOneTimePassword();
    // Copies the current code of a "TOTP" value as the command above does; false, copying
    // nothing, when the value is no usable one-time password.
    bool CopyOneTimeCode(const NodeHandle &value);
    // Asks for a URI or a base32 secret and gives the current card the one-time password,
    // replacing the one it had, as one undoable step.
    void AddOneTimePassword();
    // Shows the current card's one-time password as a QR code for an authenticator app.
    void ShowQrCode();

private:
    SafeView &m_view;
};
