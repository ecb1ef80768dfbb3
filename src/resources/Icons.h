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
};

QIcon ProgramIcon();
QIcon TreeItemIcon(TreeItemKind kind);
QIcon ToolbarIcon(ToolbarPicture picture);
