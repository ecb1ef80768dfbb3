#pragma once

#include "dialogs/MenuBarBuilder.h"

// The Edit bars of the dialogs: Copy, Paste and, for the text-entry dialogs, Paste
// Password and Options...
enum class DialogBarKind { EditWithPassword, Edit };

// Builds the Edit bar of the kind as a child of the dialog; dialogs have no shortcuts.
QToolBar *CreateDialogMenuBar(QWidget *owner, DialogBarKind kind, const CommandDispatch &dispatch);
