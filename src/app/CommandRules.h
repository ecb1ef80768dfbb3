#pragma once

#include "resources/CommandIds.h"

struct AppState;
class CommandRegistry;
class EditHistory;

// Whether a command of the window can run now: the one rule every menu, bar and key of the
// window follows. Undo and Redo need editing and a step to take; Cut, Copy and Paste need
// editing; the switches need an open, unlocked safe; "Open Recent" needs a safe to offer;
// the views' commands follow their own rules.
[[nodiscard]] bool IsCommandEnabled(const AppState &state, CommandId command);
// Undo and Redo name the step they would take ("Undo Delete").
void NameHistorySteps(const CommandRegistry &commands, const EditHistory &history);
