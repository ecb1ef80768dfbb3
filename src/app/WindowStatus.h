#pragma once

#include <QObject>

class QMainWindow;
class SafeSession;

// What the window says about its safe outside the views: the title (the safe's file name
// and the modified mark), and the status bar with the safe's format at its right and, for
// a while, the note of what a command did (opened, saved, merged, copied, cleared).
class WindowStatus : public QObject
{
    Q_OBJECT
public:
    WindowStatus(QMainWindow *window, const SafeSession &session);

    // Shows the note in the status bar, for a while.
    void Show(const QString &text);

private:
    void UpdateTitle();
    void NoteFile(const QString &format);

    QMainWindow *m_window;
    const SafeSession &m_session;
};
