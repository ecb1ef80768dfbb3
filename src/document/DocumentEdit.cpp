/*
 * Turns recording on and off by pointing the document's `recording` field at a step owned here.
 */
#include "document/DocumentEdit.h"

#include "document/DocumentData.h"

DocumentEdit::DocumentEdit(const SafeDocument &document, const QString &name)
    : m_document(document.RootNode().Document())
{
    if (!m_document || m_document->recording)
        return;
    m_step = std::make_unique<EditStep>(m_document, name);
    m_document->recording = m_step.get();
}

DocumentEdit::~DocumentEdit()
{
    Stop();
}

std::unique_ptr<EditStep> DocumentEdit::Finish()
{
    Stop();
    if (!m_step || m_step->IsEmpty())
        return nullptr;
    return std::move(m_step);
}

void DocumentEdit::Stop()
{
    // An edit that joined an outer one has no step, so its end leaves the outer recording running.
    if (m_step && m_document && m_document->recording == m_step.get())
        m_document->recording = nullptr;
}
