/*
 * Starts and stops the keyring provider as the settings and the open safe change, and turns its
 * requests into actions of the window. The constructor gives the provider its callbacks and ties
 * Opened and Closed to ApplySettings. That method leaves the reason for not serving in
 * m_otherOwner or m_noBus, where StatusText finds it.
 */
#include "app/KeyringLink.h"

#include "app/AppState.h"
#include "app/WindowLock.h"
#include "dialogs/MessageBox.h"
#include "keyring/SecretServiceProvider.h"
#include "resources/Texts.h"

#include <QDBusConnection>
#include <QMainWindow>
#include <QTimer>

KeyringLink::KeyringLink(AppState &state, WindowLock *lock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_lock(lock)
    , m_provider(new SecretServiceProvider(state.session, QDBusConnection::sessionBus(), this))
{
    m_provider->SetUnlockRequest([this] {
        if (QMainWindow *window = m_state.mainWindow) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
    m_provider->SetLockRequest([this] { m_lock->LockNow(); });
    // Program and answer are captured by value, as the timer fires after this callback has
    // returned. With the link as the timer's context, a question still waiting is dropped when the
    // link is destroyed.
    m_provider->SetConfirmation([this](const QString &program, std::function<void(bool)> answer) {
        // Asked once the client's call has been taken, never inside it.
        QTimer::singleShot(0, this, [this, program, answer] { AskToRead(program, answer); });
    });
    connect(m_provider, &SecretServiceProvider::CardsChanged, this, &KeyringLink::CardsChanged);
    connect(&state.session, &SafeSession::Opened, this, &KeyringLink::ApplySettings);
    connect(&state.session, &SafeSession::Closed, this, &KeyringLink::ApplySettings);
}

KeyringLink::~KeyringLink()
{
    m_provider->Stop();
}

void KeyringLink::ApplySettings()
{
    const SettingsRecord &settings = m_state.settings;
    m_provider->SetSaveAtOnce(settings.keyringSaveAtOnce);
    const bool wanted = settings.keyringEnabled && m_state.session.IsOpen();
    // Both reasons are cleared before a new attempt, so StatusText cannot report one left from an
    // earlier try.
    m_otherOwner.clear();
    m_noBus = false;
    if (!wanted) {
        m_provider->Stop();
        return;
    }
    m_noBus = !QDBusConnection::sessionBus().isConnected();
    if (m_noBus)
        return;
    // StatusText takes an empty owner for nothing to report, so a failed start that names no owner
    // is marked with "?".
    if (!m_provider->Start(settings.keyringCategory, &m_otherOwner) && m_otherOwner.isEmpty())
        m_otherOwner = QStringLiteral("?");
}

QString KeyringLink::StatusText() const
{
    if (m_provider->IsRunning())
        return Texts::kKeyringServing;
    if (m_noBus)
        return Texts::kKeyringNoBus;
    if (!m_otherOwner.isEmpty())
        return Texts::kKeyringOwnedBy.arg(m_otherOwner);
    return {};
}

void KeyringLink::AskToRead(const QString &program, const std::function<void(bool)> &answer)
{
    if (m_state.settings.keyringAllowedPrograms.contains(program)) {
        answer(true);
        return;
    }
    const MessageBox::Answer chosen = MessageBox::Show(
        m_state.mainWindow, Texts::kKeyringReadQuestion.arg(program), MessageBox::Icon::Question,
        MessageBox::Buttons::AllowAlwaysDeny, {Texts::kKeyringReadDetails, {}});
    if (chosen == MessageBox::Answer::AlwaysAllow) {
        m_state.settings.keyringAllowedPrograms.append(program);
        SaveSettings(m_state.settings);
    }
    // Any choice but Allow and AlwaysAllow reaches the client as false.
    answer(chosen == MessageBox::Answer::Allow || chosen == MessageBox::Answer::AlwaysAllow);
}
