#pragma once

class EditStep;
class SafeView;

// Edit > Undo and Edit > Redo: take back the last step of the session's history or make
// it again, then show the result with the item the step changed current (and, for a
// value, its row selected). Only while editing is on.
class HistoryCommands
{
public:
    explicit HistoryCommands(SafeView &view)
        : m_view(view)
    {}

    void Undo();
    void Redo();

private:
    // Brings the views up to date after the step was undone or redone.
    void ShowReplayedStep(const EditStep *step);

    SafeView &m_view;
};
