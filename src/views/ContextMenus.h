#pragma once

#include "resources/CommandIds.h"

#include <QPoint>

struct Workspace;
class QMenu;
class QWidget;

// Builds the four context menus (root, category, card, value) in their fixed order.
void BuildContextMenus(Workspace &state, QWidget *owner);
// Grays or enables the rows of each menu by the current state.
void UpdateTreeMenu(Workspace &state, QMenu *menu);
void UpdateValueMenu(Workspace &state);
// The menu for the tree's current item (root, category or card); null without a safe.
QMenu *TreeMenuFor(Workspace &state);
// Shows the tree's or the list's menu at the position and runs the chosen command.
void ShowTreeMenu(Workspace &state, const QPoint &globalPosition);
void ShowValueMenu(Workspace &state, const QPoint &globalPosition);
// Runs a command of the editing work: a context-menu command, and also the menu bar's
// "Find..." and "Change All Passwords..." and the value list's double click (EditValue).
void RunContextCommand(Workspace &state, CommandId command);
