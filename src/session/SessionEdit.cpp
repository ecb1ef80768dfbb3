/*
 * Records by scope: the destructor hands the finished step to the session, which must outlive the
 * edit.
 */
#include "session/SessionEdit.h"

#include "session/SafeSession.h"

SessionEdit::SessionEdit(SafeSession &session, const QString &name)
    : m_session(session)
    , m_edit(session.Document(), name)
{}

SessionEdit::~SessionEdit()
{
    m_session.KeepStep(m_edit.Finish());
}
