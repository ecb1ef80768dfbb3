#pragma once

#include "keyring/KeyringCollection.h"
#include "keyring/SecretMessages.h"
#include "keyring/SecretTransport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>

class SafeSession;

// The desktop's keyring: owns org.freedesktop.secrets on a bus and answers its clients
// from one category of the open safe, which it offers as the collection of the "default"
// alias. Clients read and write while the safe is unlocked; a client's unlock raises the
// window's unlock prompt, and each program is asked about once before it first reads a
// secret.
class SecretServiceProvider : public QDBusVirtualObject
{
    Q_OBJECT
public:
    SecretServiceProvider(SafeSession &session, const QDBusConnection &connection,
                          QObject *parent = nullptr);
    ~SecretServiceProvider() override;

    // Takes the name and serves the category. Gives false when another program owns the
    // name; `owner` then tells its process name.
    bool Start(const QString &categoryName, QString *owner);
    // Releases the name; clients' sessions and prompts end.
    void Stop();
    bool IsRunning() const { return m_collection != nullptr; }

    // Whether every change a client makes is saved at once.
    void SetSaveAtOnce(bool atOnce) { m_saveAtOnce = atOnce; }
    // Shows the window's unlock prompt (a client asked to unlock).
    void SetUnlockRequest(std::function<void()> request) { m_unlockRequest = std::move(request); }
    // Locks the window (a client asked to lock); without one, the safe is locked here.
    void SetLockRequest(std::function<void()> request) { m_lockRequest = std::move(request); }
    // Asks whether the program of this process name may read secrets; the answer comes
    // through the callback, possibly later. Without one, every program may read.
    using Confirmation
        = std::function<void(const QString &processName, std::function<void(bool)> answer)>;
    void SetConfirmation(Confirmation confirmation) { m_confirmation = std::move(confirmation); }

    // The process name of a bus client, from its process id.
    QString ProcessNameOf(const QString &client) const;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

signals:
    // A client waits on its prompt for the safe to be unlocked.
    void UnlockRequested();
    // A client stored, changed or deleted a card.
    void CardsChanged();

private:
    void ServiceCall(const QDBusMessage &message);
    void CollectionCall(const QDBusMessage &message);
    void ItemCall(const QDBusMessage &message, const NodeHandle &card);
    void SessionCall(const QDBusMessage &message);
    void PromptCall(const QDBusMessage &message);
    void PropertiesCall(const QDBusMessage &message);

    void OpenSession(const QDBusMessage &message);
    void CreateItem(const QDBusMessage &message);
    void GetSecrets(const QDBusMessage &message);
    void Unlock(const QDBusMessage &message);
    void Lock(const QDBusMessage &message);
    void SetItemSecret(const QDBusMessage &message, const NodeHandle &card);
    void DeleteItem(const QDBusMessage &message, const NodeHandle &card);

    QList<QDBusObjectPath> SearchPaths(const QDBusMessage &message);
    QVariantMap Properties(const QString &path, const QString &interface);
    bool SetProperty(const QDBusMessage &message);
    // Runs `reply` once the client's program may read secrets, else refuses.
    void AfterConsent(const QDBusMessage &message, std::function<QDBusMessage()> reply);
    std::optional<SecretMessage> Encrypted(const NodeHandle &card, const QString &sessionPath,
                                           const QString &client) const;
    std::optional<QByteArray> Decrypted(const SecretMessage &secret, const QString &client,
                                        QString *error) const;

    QString ItemPath(const NodeHandle &card);
    NodeHandle CardOfPath(const QString &path) const;
    void Changed();
    void Signal(const QString &path, const QString &interface, const QString &name,
                const QVariantList &arguments);
    void Reply(const QDBusMessage &message, const QVariantList &arguments);
    void Error(const QDBusMessage &message, const QString &name, const QString &text);
    void CompletePrompts(bool dismissed);
    // Tells clients that the collection was locked or unlocked.
    void TellLockChanged();

    SafeSession &m_session;
    QDBusConnection m_connection;
    std::unique_ptr<KeyringCollection> m_collection;
    struct ClientSession
    {
        QString client;
        SecretTransport transport;
    };
    QHash<QString, ClientSession> m_sessions;
    // Ends the sessions of clients that leave the bus.
    QDBusServiceWatcher m_clients;
    QSet<QString> m_prompts;
    QSet<QString> m_waitingPrompts;
    QSet<QString> m_allowedPrograms;
    quint64 m_nextObject = 1;
    bool m_saveAtOnce = false;
    std::function<void()> m_unlockRequest;
    std::function<void()> m_lockRequest;
    Confirmation m_confirmation;
};
