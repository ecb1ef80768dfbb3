#pragma once

#include "dialogs/MenuBarBuilder.h"

enum class MenuBarKind { SafeOpen = 0, NoSafe = 1, DialogEditWithPassword = 2, DialogEdit = 3 };

// Builds the bottom menu bar of a kind as a child of `owner`: drop-down buttons ("File",
// "Edit" hidden, "Tools", "Help" for a safe; "File", "Tools", "Help" without one; "Edit"
// in dialogs) followed by the toolbar buttons, check buttons unchecked. Every action
// carries its command number (QAction::data) and a chosen one is handed to `dispatch`.
// The caller deletes the previous bar before it keeps the new one.
QToolBar *CreateMenuBar(QWidget *owner, MenuBarKind kind, const CommandDispatch &dispatch);
