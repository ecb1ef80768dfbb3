#pragma once

struct AppState;

// The commands that bring another program's changes into the open safe: the question
// before a save over a file that changed, File > Merge Safe..., and following the file
// while it is open.

// Before a save: when another program wrote the safe's file since it was opened or last
// saved, asks Merge, Overwrite or Cancel. Merge merges the file into the open safe and
// shows the report, which leaves the safe open and changed; Overwrite lets the save go
// on. Gives true when the save goes on.
bool SettleChangedFile(AppState &state);
// Merges any other safe file, chosen in the file dialog, into the open safe, keeping
// everything of both, and shows the report.
void MergeSafeCommand(AppState &state);
// When another program wrote the open safe's file: a safe without changes is read again
// with its password, keeping the tree's current item where it still exists; a changed
// safe keeps its changes and the user is told. Waits while a dialog is open.
void FollowFileChange(AppState &state);
