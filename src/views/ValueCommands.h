#pragma once

#include <chrono>

struct Workspace;

// How long a value copied with "Copy Text" stays on the system clipboard.
inline constexpr std::chrono::milliseconds kCopiedValueTextLifetime{30000};

// The commands of the value list's context menu.
void CopyValues(Workspace &state);
// Puts the first selected row's whole value on the system clipboard, marked as a secret
// for clipboard managers, and clears it again after a while if it is still there.
void CopyValueText(Workspace &state);
void EditValue(Workspace &state);
void DeleteValues(Workspace &state);
// Clears the system clipboard if it still holds a value copied by CopyValueText.
void ClearCopiedValueText();
// How long the next copied value stays on the clipboard (tests shorten it).
void SetCopiedValueTextLifetime(std::chrono::milliseconds lifetime);
