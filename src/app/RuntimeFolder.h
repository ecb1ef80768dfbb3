#pragma once

#include <QString>

// The folder of the user's own where the program keeps its socket: XDG_RUNTIME_DIR when
// the session sets it, else the system's folder for the user (/run/user/UID), else a
// folder in the user's cache. Never a folder in the shared /tmp, where another user could
// have made it first.
class RuntimeFolder
{
public:
    // Chooses the folder and, when XDG_RUNTIME_DIR is not set, sets it to that folder, so
    // Qt neither warns about it nor makes a folder of its own in /tmp. Gives the folder,
    // or an empty string when no private folder could be had.
    static QString Prepare();

    // The choice itself: the folder the environment names, else the system's folder when it
    // is private, else the fallback, made private (0700) when it does not exist.
    [[nodiscard]] static QString Choose(const QString &fromEnvironment, const QString &systemFolder,
                                        const QString &fallback);

    // Whether the path is a folder (not a link) of this user that nobody else can enter.
    [[nodiscard]] static bool IsPrivate(const QString &path);
};
