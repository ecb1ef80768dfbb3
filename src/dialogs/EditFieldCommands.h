#pragma once

#include "generator/GeneratorSettings.h"

class QLineEdit;

// The Edit menu commands of the dialogs, on one text field.
// Copies the selected characters to the system clipboard; with no selection the
// clipboard keeps its content.
void CopySelectionToClipboard(QLineEdit *edit);
// Replaces the selection (or inserts at the caret) with the clipboard's text.
void PasteFromClipboard(QLineEdit *edit);
// Replaces the selection (or inserts at the caret) with a new password; the clipboard is
// not touched.
void PasteGeneratedPassword(QLineEdit *edit, const GeneratorSettings &settings);
