#pragma once

#include "document/EditStep.h"

#include <QString>

#include <deque>
#include <memory>

// The undo and redo history of the open safe: the steps done since it was opened, the
// ones undone that may be redone, and which state was last saved. It lives in memory
// only and is emptied when a safe is opened or closed. Beyond its limit the oldest step
// is dropped.
class EditHistory
{
public:
    static constexpr int kDefaultLimit = 100;

    explicit EditHistory(int limit = kDefaultLimit);

    // Keeps a step that was just done; the steps that could be redone are dropped, and
    // the oldest one when the limit is reached. A null or empty step is not kept.
    void Push(std::unique_ptr<EditStep> step);

    bool CanUndo() const { return m_index > 0; }
    bool CanRedo() const { return m_index < Count(); }
    // The names of the steps Undo and Redo would take; empty when there is none.
    QString UndoName() const;
    QString RedoName() const;

    // Takes back the last done step, or makes the last undone one again; gives that step
    // (for its FocusNode), or null when there was none.
    const EditStep *Undo();
    const EditStep *Redo();

    // Whether the safe is as it was when last saved (or opened); SetClean says it is now.
    bool IsClean() const { return m_cleanIndex == m_index; }
    void SetClean() { m_cleanIndex = m_index; }
    // Says that no state of the history is the one saved.
    void ForgetClean() { m_cleanIndex = kUnreachable; }

    // Forgets every step; the present state counts as saved.
    void Clear();

    int Count() const { return static_cast<int>(m_steps.size()); }
    int Limit() const { return m_limit; }
    // About how many bytes all the steps keep.
    qsizetype StoredBytes() const;

private:
    // A saved state that no undo or redo can reach any more.
    static constexpr int kUnreachable = -1;

    std::deque<std::unique_ptr<EditStep>> m_steps;
    int m_index = 0; // steps 0 .. m_index - 1 are done
    int m_cleanIndex = 0;
    int m_limit;
};
