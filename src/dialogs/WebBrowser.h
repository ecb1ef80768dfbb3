#pragma once

#include <QString>
#include <QUrl>

// The one way an address from the safe reaches a web browser or mail program. A safe can
// come from anyone, so only addresses of the web, FTP and mail are handed on: a `file:`
// address or one of the schemes desktops map to commands is refused. The environment
// variable COFFREL_BROWSER names a command to use instead of the desktop's choice (the
// address becomes its last argument), so tests and users can pick the program.
class WebBrowser
{
public:
    enum class Result { Opened, Refused, Failed };

    static const char kCommandVariable[]; // "COFFREL_BROWSER"

    // The address a card's text stands for: the text itself when it names a scheme, else
    // the https address of what looks like a host ("example.com/login").
    [[nodiscard]] static QUrl AddressOf(const QString &text);
    // Whether the address's scheme is one that may be opened.
    [[nodiscard]] static bool IsSafeToOpen(const QUrl &address);
    // Opens a safe address in the browser; Refused (and nothing started) for any other.
    [[nodiscard]] static Result Open(const QUrl &address);
};
