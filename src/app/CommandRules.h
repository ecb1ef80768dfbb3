#pragma once

#include "resources/CommandIds.h"

class CommandRegistry;
class EditHistory;

// Undo and Redo name the step they would take ("Undo Delete").
void NameHistorySteps(const CommandRegistry &commands, const EditHistory &history);
