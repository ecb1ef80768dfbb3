#pragma once

#include <QIcon>

// The program's own pictures, all drawn at 16 x 16.
enum class TreeItemKind { Root = 0, Category = 1, Card = 2 };
enum class ToolbarPicture {
    EnableEditing = 0,
    ShowValues = 1,
    Copy = 2,
    Paste = 3,
    PastePassword = 4,
    ShowNotActual = 5,
    Save = 6,
    Lock = 7,
    AddCard = 8,
    CopyLogin = 9,
    CopyPassword = 10,
    GeneratePassword = 11,
};

enum class PasswordShown { No, Yes };

QIcon ProgramIcon();
QIcon TreeItemIcon(TreeItemKind kind);
QIcon ToolbarIcon(ToolbarPicture picture);
// The picture of a password field's show/hide action: an eye while the password is masked,
// the eye struck through while it is shown.
QIcon PasswordRevealIcon(PasswordShown shown);
