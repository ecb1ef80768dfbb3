#pragma once

#include "resources/CommandTable.h"

#include <vector>

// Every command of the program: the window's menu bar and switches, the views' context
// menus and the dialogs' bars, each row naming what the command does and when it is
// enabled. A new window command is a row here (or in ViewCommandTable.cpp for the views'
// menus) and the function it names. Asked first once the application exists, since the
// desktop's keys come from its platform.
std::span<const CommandRow> CommandTable();
// The row of a command; null for CommandId::None.
const CommandRow *RowOf(CommandId command);
// The commands the main window holds: all but the dialogs'.
std::span<const CommandRow> WindowCommandTable();
// The views' commands, shown in the tree's and the list's menus (and the Edit menu).
std::vector<CommandRow> ViewCommandRows();
