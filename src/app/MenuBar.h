#pragma once

#include "dialogs/MenuBarBuilder.h"

class CommandRegistry;
class QMenuBar;

enum class MenuBarKind { SafeOpen = 0, NoSafe = 1 };

// The menus of a bar, in order: the single source the menu bar is built from.
std::span<const DropDown> MenusOf(MenuBarKind kind);
// The toolbar under the menu bar: the three switches while a safe is open, none without.
CommandNames ToolButtonsOf(MenuBarKind kind);
// The toolbar of commands before the switches while a safe is open.
CommandNames CommandButtons();
// The text with an Alt key ('&') before the first letter not yet in `used`, preferring the
// start of a word; the chosen letter is added to `used`.
QString WithMnemonic(const QString &text, QString &used);

// Empties the window's menu bar and fills it with the menus of the kind ("File", "Edit",
// "View", "Tools", "Help" for a safe; "File", "Tools", "Help" without one), each row the
// command's own action from `commands`, its text given the menu's Alt key. The "Edit" menu
// holds Undo, Redo, Cut, Copy, Paste and Find; the window puts the current view's commands
// between Paste and Find.
void FillMenuBar(QMenuBar *bar, MenuBarKind kind, const CommandRegistry &commands);
