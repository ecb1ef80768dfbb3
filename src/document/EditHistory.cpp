/*
 * Keeps done and undone steps in one queue, split at `m_index`: undo moves the split back, redo
 * moves it forward, and a push cuts off what lies behind it. The clean index is a position of the
 * same split.
 */
#include "document/EditHistory.h"

#include <algorithm>

EditHistory::EditHistory(int limit)
    : m_limit(std::max(1, limit))
{}

void EditHistory::Push(std::unique_ptr<EditStep> step)
{
    if (!step || step->IsEmpty())
        return;
    m_steps.erase(m_steps.begin() + m_index, m_steps.end());
    // The saved state was among the steps just dropped: only saving again reaches it.
    if (m_cleanIndex > m_index)
        m_cleanIndex = kUnreachable;
    m_steps.push_back(std::move(step));
    ++m_index;
    if (Count() <= m_limit)
        return;
    m_steps.pop_front();
    --m_index;
    // Positions shift down with the queue. A clean index of 0 becomes -1, which is kUnreachable:
    // the state before the dropped step cannot be reached again.
    if (m_cleanIndex != kUnreachable)
        --m_cleanIndex;
}

QString EditHistory::UndoName() const
{
    return CanUndo() ? m_steps[m_index - 1]->Name() : QString();
}

QString EditHistory::RedoName() const
{
    return CanRedo() ? m_steps[m_index]->Name() : QString();
}

const EditStep *EditHistory::Undo()
{
    if (!CanUndo())
        return nullptr;
    EditStep *step = m_steps[--m_index].get();
    step->Undo();
    return step;
}

const EditStep *EditHistory::Redo()
{
    if (!CanRedo())
        return nullptr;
    EditStep *step = m_steps[m_index++].get();
    step->Redo();
    return step;
}

void EditHistory::Clear()
{
    m_steps.clear();
    m_index = 0;
    m_cleanIndex = 0;
}

qsizetype EditHistory::StoredBytes() const
{
    qsizetype bytes = sizeof(*this);
    for (const std::unique_ptr<EditStep> &step : m_steps)
        bytes += step->StoredBytes();
    return bytes;
}
