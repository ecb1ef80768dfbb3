#pragma once

struct AppState;

// The commands that bring another program's file into the window and write the open safe
// as one: File > Import... and File > Export....

// Asks for the file, its format and key, shows what it holds before anything is written,
// then makes a new safe of its cards (the New Safe choices) or merges them into the open
// safe as one step that undo takes back.
void ImportCommand(AppState &state);
// Writes the open safe as a KeePass database or a plaintext export (after a warning),
// readable by its owner only.
void ExportCommand(AppState &state);
