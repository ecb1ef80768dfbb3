#pragma once

#include "resources/CommandIds.h"

class SafeView;

// Whether a command of the tree's or the list's menus can run now; false for any other.
[[nodiscard]] bool ViewCommandEnabled(const SafeView &views, CommandId command);
// Runs a command of the editing work: a context-menu command, and also the menu bar's
// Undo, Redo, Cut, Copy, Paste, "Find..." and "Change All Passwords..." and the value
// list's double click (EditValue).
void RunContextCommand(SafeView &views, CommandId command);
