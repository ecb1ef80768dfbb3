#pragma once

#include "dialogs/MenuBarBuilder.h"

#include <QList>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

enum class MenuBarKind { SafeOpen = 0, NoSafe = 1 };

// What the window lends the menu bar: the dispatch of chosen commands, its own actions for
// commands that outlive a bar (the switches, shared with the toolbar), and the filling of
// the "Open Recent" submenu each time it opens.
struct MenuBarParts
{
    CommandDispatch dispatch;
    std::function<QAction *(CommandId)> ownAction;
    std::function<void(QMenu *)> fillRecent;
};

// The menus of a bar, in order: the single source the menu bar is built from.
std::span<const DropDown> MenusOf(MenuBarKind kind);
// The toolbar under the menu bar: the three switches while a safe is open, none without.
std::span<const ToolButton> ToolButtonsOf(MenuBarKind kind);
// The keys of a main-window command, the first one shown in the menu.
QList<QKeySequence> ShortcutsOf(CommandId command);
// The text with an Alt key ('&') before the first letter not yet in `used`, preferring the
// start of a word; the chosen letter is added to `used`.
QString WithMnemonic(const QString &text, QString &used);

// Empties the window's menu bar and fills it with the menus of the kind ("File", "Edit",
// "View", "Tools", "Help" for a safe; "File", "Tools", "Help" without one), each row an
// action carrying its command number (QAction::data, objectName "action<number>") and its
// keys. The "Edit" menu holds Undo, Redo, Cut, Copy, Paste and Find; the window puts the
// current view's commands between Paste and Find.
void FillMenuBar(QMenuBar *bar, MenuBarKind kind, const MenuBarParts &parts);
