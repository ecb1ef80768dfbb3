#pragma once

#include "app/CommandIds.h"

#include <QPoint>

struct AppState;
class QMenu;
class QWidget;

// Builds the four context menus (root, category, card, value) in their fixed order.
void BuildContextMenus(AppState &state, QWidget *owner);
// Grays or enables the rows of each menu by the current state.
void UpdateTreeMenu(AppState &state, QMenu *menu);
void UpdateValueMenu(AppState &state);
// The menu for the tree's current item (root, category or card); null without a safe.
QMenu *TreeMenuFor(AppState &state);
// Shows the tree's or the list's menu at the position and runs the chosen command.
void ShowTreeMenu(AppState &state, const QPoint &globalPosition);
void ShowValueMenu(AppState &state, const QPoint &globalPosition);
// Runs a command of the editing work: a context-menu command, and also the menu bar's
// "Find..." and "Change All Passwords..." and the value list's double click (EditValue).
void RunContextCommand(AppState &state, CommandId command);
