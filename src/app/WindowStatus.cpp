/*
 * Turns the signals of the safe session and the clipboard into the window's title and passing
 * notes in the status bar. The title is worked out anew from the session at each session signal
 * handled here instead of being kept, and notes go through Show, where a new one replaces the
 * last.
 */
#include "app/WindowStatus.h"

#include "app/SafeFormatLabel.h"
#include "clipboard/SecretClipboard.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

namespace {

constexpr int kStatusMilliseconds = 8000;

} // namespace

// The session is held by reference and must outlive this object, which the window owns.
WindowStatus::WindowStatus(QMainWindow *window, const SafeSession &session)
    : QObject(window)
    , m_window(window)
    , m_session(session)
{
    QStatusBar *bar = m_window->statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    // The open safe's format, and for the older format that its encryption is weak; kept
    // at the right, where the notes never cover it.
    bar->addPermanentWidget(new SafeFormatLabel(session, bar));
    SecretClipboard &clipboard = SecretClipboard::Instance();
    connect(&clipboard, &SecretClipboard::Copied, this,
            [this](int seconds) { Show(Texts::kCopiedStatus.arg(seconds)); });
    connect(&clipboard, &SecretClipboard::Cleared, this,
            [this] { Show(Texts::kClipboardClearedStatus); });
    connect(&session, &SafeSession::Opened, this, [this] {
        UpdateTitle();
        NoteFile(Texts::kOpenedStatus);
    });
    connect(&session, &SafeSession::Saved, this, [this] {
        UpdateTitle();
        NoteFile(Texts::kSavedStatus);
    });
    connect(&session, &SafeSession::Closed, this, &WindowStatus::UpdateTitle);
    connect(&session, &SafeSession::ChangedStateChanged, this, &WindowStatus::UpdateTitle);
    UpdateTitle();
}

void WindowStatus::Show(const QString &text)
{
    m_window->statusBar()->showMessage(text, kStatusMilliseconds);
}

void WindowStatus::UpdateTitle()
{
    if (!m_session.IsOpen()) {
        m_window->setWindowTitle(Texts::kProgramName);
        m_window->setWindowModified(false);
        return;
    }
    // Qt draws the modified mark where the title has "[*]", so kWindowTitle has to hold that
    // placeholder besides the one for the file name.
    m_window->setWindowTitle(Texts::kWindowTitle.arg(QFileInfo(m_session.Path()).fileName()));
    m_window->setWindowModified(m_session.IsChanged());
}

void WindowStatus::NoteFile(const QString &format)
{
    Show(format.arg(QFileInfo(m_session.Path()).fileName()));
}
