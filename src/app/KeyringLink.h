#pragma once

#include <QObject>
#include <QString>

struct AppState;
class SecretServiceProvider;
class WindowLock;

// Serves the desktop's keyring from the window's open safe while the Options say so: takes
// the bus name when a safe opens, releases it when the safe closes or the program quits. A
// client's unlock brings the window forward to its unlock prompt, a client's lock locks the
// window, and a program's first read of a secret asks the user.
class KeyringLink : public QObject
{
    Q_OBJECT
public:
    KeyringLink(AppState &state, WindowLock *lock, QObject *parent = nullptr);
    ~KeyringLink() override;

    // Starts or stops serving after the settings or the open safe changed.
    void ApplySettings();
    // What the Options page says about the keyring now.
    QString StatusText() const;

signals:
    // A program changed the cards of the safe: the views show them again.
    void CardsChanged();

private:
    void AskToRead(const QString &program, const std::function<void(bool)> &answer);

    AppState &m_state;
    WindowLock *m_lock;
    SecretServiceProvider *m_provider;
    QString m_otherOwner;
    bool m_noBus = false;
};
