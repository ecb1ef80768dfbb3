#pragma once

class EditHistory;
class QWidget;

// Brings the window's Edit actions up to date: Undo and Redo name the step they would take
// ("Undo Delete") and, like Cut, Copy and Paste, are enabled only while editing is on (and
// there is a step to take).
void UpdateEditActions(QWidget *window, const EditHistory &history, bool editingEnabled);
