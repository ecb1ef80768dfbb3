#pragma once

class EditStep;
struct Workspace;

// Edit > Undo and Edit > Redo: take back the last step of the session's history or make
// it again, then show the result with the item the step changed current (and, for a
// value, its row selected). Only while editing is on.
void UndoCommand(Workspace &views);
void RedoCommand(Workspace &views);
// Brings the views up to date after the step was undone or redone.
void ShowReplayedStep(Workspace &views, const EditStep *step);
