#pragma once

#include "generator/GeneratorSettings.h"

class QWidget;

// The Edit menu commands of the dialogs, on one text field: a one-line field (QLineEdit)
// or a multi-line one (QPlainTextEdit); any other widget is left alone.
// Copies the selected characters to the clipboard through the secret clipboard path; with
// no selection the clipboard keeps its content.
void CopySelectionToClipboard(QWidget *field);
// Replaces the selection (or inserts at the caret) with the clipboard's text.
void PasteFromClipboard(QWidget *field);
// Replaces the selection, or the whole text when nothing is selected, with a new
// password; the clipboard is not touched.
void PasteGeneratedPassword(QWidget *field, const GeneratorSettings &settings);
// Removes the selected characters.
void DeleteSelection(QWidget *field);
// True for the widgets the commands work on.
bool IsTextField(const QWidget *widget);
