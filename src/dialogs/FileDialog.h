#pragma once

#include <QString>

class QWidget;

// The file dialogs for safes (filter "*.cfl", default suffix "cfl"), behind a seam that
// tests answer in advance.
class FileDialog
{
public:
    // The chosen existing file, or an empty text when the user cancelled.
    static QString OpenSafeFileName(QWidget *owner, const QString &currentPath);
    // The chosen file name for a new safe (suffix added when missing), or an empty text.
    // Replacing an existing file is asked by the caller.
    static QString NewSafeFileName(QWidget *owner, const QString &currentPath);

    // The chosen existing file of another program, offered through `filter` ("KeePass
    // databases (*.kdbx)"), or an empty text.
    static QString OpenOtherFileName(QWidget *owner, const QString &currentPath,
                                     const QString &filter);
    // The chosen name of a file to write for another program, or an empty text. Replacing
    // an existing file is asked by the caller.
    static QString SaveOtherFileName(QWidget *owner, const QString &currentPath,
                                     const QString &filter);
    // The chosen existing list of breached passwords (any file), or an empty text.
    static QString OpenBreachListFileName(QWidget *owner, const QString &currentPath);

    // Test seam: the next dialog gives this name at once (an empty text cancels).
    static void QueueFileName(const QString &fileName);
    static void Reset();
};
