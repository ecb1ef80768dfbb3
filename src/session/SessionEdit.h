#pragma once

#include "document/DocumentEdit.h"

#include <QString>

class SafeSession;

// Records what a command changes in the open safe, from the edit's making to its end, and
// then keeps it in the session's history as one undoable step with the given name ("Undo
// Delete"). A command that changes nothing leaves no step. An edit made while another is
// recording adds its changes to that one.
class SessionEdit
{
public:
    SessionEdit(SafeSession &session, const QString &name);
    ~SessionEdit();
    SessionEdit(const SessionEdit &) = delete;
    SessionEdit &operator=(const SessionEdit &) = delete;

private:
    SafeSession &m_session;
    DocumentEdit m_edit;
};
