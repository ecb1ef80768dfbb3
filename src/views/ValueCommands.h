#pragma once

struct Workspace;

// The commands of the value list's context menu.
void CopyValues(Workspace &views);
// Puts the first selected row's whole value on the clipboard through SecretClipboard:
// marked as a secret for clipboard managers and cleared again after a while.
void CopyValueText(Workspace &views);
void EditValue(Workspace &views);
void DeleteValues(Workspace &views);
