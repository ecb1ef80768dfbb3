/*
 * Puts the open safe on D-Bus as a Secret Service: Start claims the name, and handleMessage then
 * routes each call by its path to the handler for the service, the collection, an item, a session
 * or a prompt. Clients open a session first, and secrets cross the bus only through that session's
 * transport. Reading secrets goes through AfterConsent, which may answer much later. Unlocking a
 * locked safe is done through prompts, which end when the session reports Unlocked. Start and Stop
 * make and drop m_collection, so handlers rely on the IsRunning test made before them.
 */
#include "keyring/SecretServiceProvider.h"

#include "keyring/KeyringTexts.h"
#include "session/SafeSession.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QFile>
#include <QTimer>

SecretServiceProvider::SecretServiceProvider(SafeSession &session,
                                             const QDBusConnection &connection, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_session(session)
    , m_connection(connection)
{
    // Has to come before any message is read or sent, since QtDBus cannot marshal the keyring's
    // own types until they are registered.
    RegisterSecretMessageTypes();
    m_clients.setConnection(m_connection);
    m_clients.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_clients, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString &client) {
                // A client that leaves the bus takes its sessions with it: the watch ends and each
                // session opened under that bus name is dropped, with its transport.
                m_clients.removeWatchedService(client);
                m_sessions.removeIf(
                    [&client](const auto &session) { return session.value().client == client; });
            });
    connect(&m_session, &SafeSession::Unlocked, this, [this] {
        if (!IsRunning())
            return;
        // The lock change is told first, so that a client waiting for its prompt has been sent the
        // new state by the time the prompt completes.
        TellLockChanged();
        CompletePrompts(false);
    });
    connect(&m_session, &SafeSession::Locked, this, [this] {
        if (IsRunning())
            TellLockChanged();
    });
}

SecretServiceProvider::~SecretServiceProvider()
{
    Stop();
}

// Claims the bus name and returns whether the keyring now runs. On failure because another program
// holds the name, owner gets that program's process name if the caller passed a pointer; the other
// failures leave owner as it was.
bool SecretServiceProvider::Start(const QString &categoryName, QString *owner)
{
    if (IsRunning())
        Stop();
    QDBusConnectionInterface *bus = m_connection.interface();
    if (!bus)
        return false;
    if (bus->isServiceRegistered(SecretBus::kServiceName).value()) {
        if (owner)
            *owner = ProcessNameOf(bus->serviceOwner(SecretBus::kServiceName).value());
        return false;
    }
    // SubPath sends calls for all paths below the service path to this one object, so items,
    // sessions and prompts need no registration of their own. It is done before the name is
    // claimed, so that whoever sees the name finds an object behind it.
    if (!m_connection.registerVirtualObject(SecretBus::kServicePath, this,
                                            QDBusConnection::SubPath))
        return false;
    // Another program can take the name between the test above and this call. The object
    // registration is then undone, so a failed Start leaves nothing on the bus.
    if (!m_connection.registerService(SecretBus::kServiceName)) {
        m_connection.unregisterObject(SecretBus::kServicePath);
        if (owner)
            *owner = ProcessNameOf(bus->serviceOwner(SecretBus::kServiceName).value());
        return false;
    }
    // Made last, once the name is held, so that no early return above leaves a collection behind.
    m_collection = std::make_unique<KeyringCollection>(m_session, categoryName);
    return true;
}

void SecretServiceProvider::Stop()
{
    if (!IsRunning())
        return;
    // Comes before the name and the object are given up, so that waiting clients still get their
    // Completed signal, marked as dismissed, from a service they know.
    CompletePrompts(true);
    m_prompts.clear();
    m_sessions.clear();
    m_clients.setWatchedServices({});
    m_connection.unregisterService(SecretBus::kServiceName);
    m_connection.unregisterObject(SecretBus::kServicePath, QDBusConnection::UnregisterTree);
    m_collection.reset();
}

// Finds the program behind a bus name by asking the bus for its process id and reading the name
// Linux keeps for it under /proc. The kernel cuts that name to 15 characters and ends it with a
// line break, which is trimmed. The result is empty when there is no bus, no process id or no
// readable entry.
QString SecretServiceProvider::ProcessNameOf(const QString &client) const
{
    QDBusConnectionInterface *bus = m_connection.interface();
    if (!bus || client.isEmpty())
        return {};
    const uint pid = bus->servicePid(client).value();
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (pid == 0 || !comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

bool SecretServiceProvider::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    // Returning false leaves the message to QtDBus; returning true means this object answers it,
    // now or later.
    if (message.type() != QDBusMessage::MethodCallMessage || !IsRunning())
        return false;
    const QString path = message.path();
    // Tested before the paths, because the properties interface is shared by several kinds of
    // object; routed by path, a Get on the collection would end as an unknown method.
    if (message.interface() == SecretBus::kPropertiesInterface)
        PropertiesCall(message);
    else if (path == SecretBus::kServicePath)
        ServiceCall(message);
    else if (path == SecretBus::kCollectionPath || path == SecretBus::kAliasPath)
        CollectionCall(message);
    else if (path.startsWith(SecretBus::kCollectionPath + QLatin1Char('/')))
        ItemCall(message, CardOfPath(path));
    else if (path.startsWith(SecretBus::kSessionPrefix))
        SessionCall(message);
    else if (path.startsWith(SecretBus::kPromptPrefix))
        PromptCall(message);
    else
        return false;
    return true;
}

void SecretServiceProvider::ServiceCall(const QDBusMessage &message)
{
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList arguments = message.arguments();
    if (member == QLatin1String("OpenSession") && signature == QLatin1String("sv")) {
        OpenSession(message);
    } else if (member == QLatin1String("SearchItems") && signature == QLatin1String("a{ss}")) {
        const QList<QDBusObjectPath> found = SearchPaths(message);
        // The service answers with two lists and leaves the second empty, while the collection's
        // own SearchItems answers with one.
        Reply(message, {QVariant::fromValue(found), QVariant::fromValue(QList<QDBusObjectPath>())});
    } else if (member == QLatin1String("GetSecrets") && signature == QLatin1String("aoo")) {
        GetSecrets(message);
    } else if (member == QLatin1String("Unlock") && signature == QLatin1String("ao")) {
        Unlock(message);
    } else if (member == QLatin1String("Lock") && signature == QLatin1String("ao")) {
        Lock(message);
    } else if (member == QLatin1String("ReadAlias") && signature == QLatin1String("s")) {
        // Only the alias default is known. Any other gets the root path, which stands for no
        // collection.
        const bool known = arguments.at(0).toString() == QLatin1String("default");
        Reply(message, {QVariant::fromValue(QDBusObjectPath(known ? SecretBus::kCollectionPath
                                                                  : SecretBus::kNoPrompt))});
    } else if (member == QLatin1String("CreateCollection")
               && signature == QLatin1String("a{sv}s")) {
        // The one collection there is stands for any a client would make.
        Reply(message, {QVariant::fromValue(QDBusObjectPath(SecretBus::kCollectionPath)),
                        QVariant::fromValue(QDBusObjectPath(SecretBus::kNoPrompt))});
    } else if (member == QLatin1String("SetAlias")) {
        Error(message, SecretBus::kNotSupportedError, KeyringTexts::kOneCollection);
    } else {
        Error(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    }
}

// Sets up a session in three steps: the transport is negotiated, kept under a new path together
// with the caller's bus name, and its output is returned. That bus name is what later calls on the
// session are compared with.
void SecretServiceProvider::OpenSession(const QDBusMessage &message)
{
    const QString algorithm = message.arguments().at(0).toString();
    const QVariant input = message.arguments().at(1).value<QDBusVariant>().variant();
    const std::optional<SecretTransport> transport
        = SecretTransport::Open(algorithm, input.toByteArray());
    if (!transport) {
        Error(message, SecretBus::kNotSupportedError, KeyringTexts::kUnknownAlgorithm);
        return;
    }
    const QString path = SecretBus::kSessionPrefix + QString::number(m_nextObject++);
    m_sessions.insert(path, {message.service(), *transport});
    m_clients.addWatchedService(message.service());
    // The reply must hold a variant in either case, so a session without encryption returns an
    // empty string.
    const QVariant output
        = transport->IsEncrypted() ? QVariant(transport->Output()) : QVariant(QString());
    Reply(message,
          {QVariant::fromValue(QDBusVariant(output)), QVariant::fromValue(QDBusObjectPath(path))});
}

QList<QDBusObjectPath> SecretServiceProvider::SearchPaths(const QDBusMessage &message)
{
    const auto attributes = qdbus_cast<StringMap>(message.arguments().at(0));
    QList<QDBusObjectPath> found;
    for (const NodeHandle &card : m_collection->Search(attributes))
        found.append(QDBusObjectPath(ItemPath(card)));
    return found;
}

void SecretServiceProvider::GetSecrets(const QDBusMessage &message)
{
    const auto items = qdbus_cast<QList<QDBusObjectPath>>(message.arguments().at(0));
    const QString sessionPath = message.arguments().at(1).value<QDBusObjectPath>().path();
    if (!m_sessions.contains(sessionPath)) {
        Error(message, SecretBus::kNoSessionError, KeyringTexts::kNoSession);
        return;
    }
    if (!m_collection->IsReadable()) {
        Error(message, SecretBus::kIsLockedError, KeyringTexts::kLockedError);
        return;
    }
    // The items are looked up and encrypted inside the function, so nothing is read from the cards
    // until consent is given. The message and the lists are copied into it because it may run
    // after this method has returned.
    AfterConsent(message, [this, message, items, sessionPath] {
        SecretMessageMap secrets;
        for (const QDBusObjectPath &item : items) {
            const auto secret = Encrypted(CardOfPath(item.path()), sessionPath, message.service());
            // An item that is gone, or a session closed in the meantime, gives no secret and is
            // left out; the rest are still sent.
            if (secret)
                secrets.insert(item, *secret);
        }
        return message.createReply(QVariantList{QVariant::fromValue(secrets)});
    });
}

// Sends what reply builds, asking the user first if a confirmation is set and the program has not
// been allowed yet. The answer may come later: handleMessage has reported the call as handled by
// then, so exactly one message has to be sent from here on every path.
void SecretServiceProvider::AfterConsent(const QDBusMessage &message,
                                         std::function<QDBusMessage()> reply)
{
    const QString program = ProcessNameOf(message.service());
    if (!m_confirmation || m_allowedPrograms.contains(program)) {
        m_connection.send(reply());
        return;
    }
    m_confirmation(program, [this, message, reply, program](bool allowed) {
        // Remembered before the lock is tested, so a yes still counts for the next call when this
        // one fails because the safe was locked meanwhile.
        if (allowed)
            m_allowedPrograms.insert(program);
        // State is tested again because the safe may have been locked, or the keyring stopped,
        // while the question was open. IsRunning comes first, since m_collection is gone after
        // Stop.
        if (!allowed)
            Error(message, SecretBus::kAccessDeniedError, KeyringTexts::kDenied);
        else if (!IsRunning() || !m_collection->IsReadable())
            Error(message, SecretBus::kIsLockedError, KeyringTexts::kLockedError);
        else
            m_connection.send(reply());
    });
}

void SecretServiceProvider::Unlock(const QDBusMessage &message)
{
    const auto objects = qdbus_cast<QList<QDBusObjectPath>>(message.arguments().at(0));
    // Two cases need no prompt: the safe is readable, and all the paths asked for are returned as
    // unlocked, or no safe is open, and the list is empty because there is nothing to unlock.
    if (m_collection->IsReadable() || !m_session.IsOpen()) {
        Reply(message,
              {QVariant::fromValue(m_session.IsOpen() ? objects : QList<QDBusObjectPath>()),
               QVariant::fromValue(QDBusObjectPath(SecretBus::kNoPrompt))});
        return;
    }
    // The prompt is only noted here. Nothing is asked of the user until the client calls the
    // prompt's path, which leads to PromptCall.
    const QString prompt = SecretBus::kPromptPrefix + QString::number(m_nextObject++);
    m_prompts.insert(prompt);
    Reply(message, {QVariant::fromValue(QList<QDBusObjectPath>()),
                    QVariant::fromValue(QDBusObjectPath(prompt))});
}

void SecretServiceProvider::Lock(const QDBusMessage &message)
{
    if (m_collection->IsReadable()) {
        if (m_lockRequest)
            m_lockRequest();
        else
            (void)m_session.Lock();
    }
    QList<QDBusObjectPath> locked;
    // Asked again after the request, so the reply tells what happened: if the safe is still
    // readable, because the request was put off or refused, the list stays empty.
    if (!m_collection->IsReadable())
        locked.append(QDBusObjectPath(SecretBus::kCollectionPath));
    Reply(message, {QVariant::fromValue(locked),
                    QVariant::fromValue(QDBusObjectPath(SecretBus::kNoPrompt))});
}

// Tells clients of a lock change in two ways, as a changed property of the collection and as the
// service's own CollectionChanged signal. It reads the state from m_collection, so it may run only
// while the keyring does.
void SecretServiceProvider::TellLockChanged()
{
    const QVariantMap changed{{QStringLiteral("Locked"), !m_collection->IsReadable()}};
    Signal(SecretBus::kCollectionPath, SecretBus::kPropertiesInterface,
           QStringLiteral("PropertiesChanged"),
           {SecretBus::kCollectionInterface, changed, QStringList()});
    Signal(SecretBus::kServicePath, SecretBus::kServiceInterface,
           QStringLiteral("CollectionChanged"),
           {QVariant::fromValue(QDBusObjectPath(SecretBus::kCollectionPath))});
}

// Ends the prompts that clients have called, each with its own Completed signal, so a single
// unlock answers several waiting clients. Prompts handed out but not yet called stay in m_prompts;
// when called later, they find the safe readable and complete then.
void SecretServiceProvider::CompletePrompts(bool dismissed)
{
    QList<QDBusObjectPath> unlocked;
    if (!dismissed)
        unlocked.append(QDBusObjectPath(SecretBus::kCollectionPath));
    // The set is emptied before the signals go out, so a prompt cannot be completed a second time
    // from it.
    const QSet<QString> waiting = std::exchange(m_waitingPrompts, {});
    for (const QString &prompt : waiting) {
        m_prompts.remove(prompt);
        Signal(prompt, SecretBus::kPromptInterface, QStringLiteral("Completed"),
               {dismissed, QVariant::fromValue(QDBusVariant(QVariant::fromValue(unlocked)))});
    }
}
