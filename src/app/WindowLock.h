#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <vector>

struct AppState;
class LockView;
class QToolBar;

// Locks the window's open safe: after a stretch without input, when the screen locks
// (ActiveChanged of the freedesktop and GNOME screen savers on the session bus), before
// the system sleeps (PrepareForSleep of logind on the system bus) and on Lock Safe.
// Locked, the window shows only the lock view; the session holds the document sealed
// under the safe password, and unlocking brings it back with the selection.
class WindowLock : public QObject
{
    Q_OBJECT
public:
    WindowLock(AppState &state, LockView *view, QObject *parent = nullptr);

    // Locks now; a dialog or menu in front is closed first, and the lock follows once
    // its command has returned.
    void LockNow();
    // Takes the interval from the settings (0 minutes: never) and starts counting again.
    void ApplySettings();
    // The stretch without input after which the safe locks; zero for never.
    void SetIdleInterval(std::chrono::milliseconds interval);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void ScreenSaverActiveChanged(bool active);
    void PrepareForSleep(bool sleeping);

private:
    void ListenToTheSystem();
    bool CloseWhatIsInFront();
    void LockWhenNothingIsInFront(int triesLeft);
    void Lock();
    void Unlock(const QString &password);
    void ShowViews(bool shown);
    void RememberSelection();
    void RestoreSelection();
    void RestartIdleTimer();

    AppState &m_state;
    LockView *m_view;
    QTimer m_idle;
    std::vector<int> m_treePath; // child indices from the top-level item to the current one
    int m_valueRow = -1;
    bool m_lockPending = false;
};
