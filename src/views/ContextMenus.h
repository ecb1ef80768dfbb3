#pragma once

#include "resources/CommandIds.h"

#include <QPoint>

struct Workspace;
class QMenu;
class QWidget;

// Builds the four context menus (root, category, card, value) in their fixed order from
// the actions of the workspace's commands.
void BuildContextMenus(Workspace &views, QWidget *owner);
// Whether a command of the tree's or the list's menus can run now; false for any other.
[[nodiscard]] bool ViewCommandEnabled(const Workspace &views, CommandId command);
// Gives the commands the keys they have in the menu: the root's Add Category also takes
// Insert.
void ApplyMenuKeys(Workspace &views, const QMenu *menu);
// The menu for the tree's current item (root, category or card); null without a safe.
QMenu *TreeMenuFor(Workspace &views);
// Shows the tree's or the list's menu at the position and runs the chosen command.
void ShowTreeMenu(Workspace &views, const QPoint &globalPosition);
void ShowValueMenu(Workspace &views, const QPoint &globalPosition);
// Runs a command of the editing work: a context-menu command, and also the menu bar's
// Undo, Redo, Cut, Copy, Paste, "Find..." and "Change All Passwords..." and the value
// list's double click (EditValue).
void RunContextCommand(Workspace &views, CommandId command);
