#pragma once

class SafeView;

// The commands of the value list's context menu.
void CopyValues(SafeView &views);
// Puts the first selected row's whole value on the clipboard through SecretClipboard:
// marked as a secret for clipboard managers and cleared again after a while.
void CopyValueText(SafeView &views);
void EditValue(SafeView &views);
void DeleteValues(SafeView &views);
