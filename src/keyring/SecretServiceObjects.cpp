// The collection, its items, the clients' sessions and prompts, and the properties of all.
#include "keyring/KeyringTexts.h"
#include "keyring/KeyringValueCheck.h"
#include "keyring/SecretServiceProvider.h"
#include "session/SafeSession.h"

#include <QDBusMetaType>
#include <QTimer>

namespace {

// ItemPath adds the card's number to this and CardOfPath takes it off again, so both must use the
// same prefix.
const QString kItemPrefix = SecretBus::kCollectionPath + QStringLiteral("/i");

StringMap AttributesFromVariant(const QVariant &value)
{
    // QtDBus leaves a map nested in a variant as an unread QDBusArgument, which has to be cast to
    // its type here. A property the client left out gives an invalid QVariant, which falls through
    // to the last line and becomes an empty map.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<StringMap>(value.value<QDBusArgument>());
    return value.value<StringMap>();
}

QVariant Paths(const QList<QDBusObjectPath> &paths)
{
    // Wrapping the list makes it one argument of type ao, not a row of separate path arguments.
    return QVariant::fromValue(paths);
}

} // namespace

QString SecretServiceProvider::ItemPath(const NodeHandle &card)
{
    return kItemPrefix + QString::number(m_collection->IdOf(card));
}

// Turns an item's path back into its card. A path ending in /i12 leaves 12, which is looked up as
// the id; one ending in /i or /i12x does not parse as a number and gives a null handle, which the
// callers take as no such item.
NodeHandle SecretServiceProvider::CardOfPath(const QString &path) const
{
    if (!path.startsWith(kItemPrefix))
        return {};
    bool ok = false;
    const quint64 id = path.mid(kItemPrefix.size()).toULongLong(&ok);
    return ok ? m_collection->CardOf(id) : NodeHandle();
}

void SecretServiceProvider::CollectionCall(const QDBusMessage &message)
{
    const QString member = message.member();
    const QString signature = message.signature();
    // The signature is matched together with the name, so the handlers can index the arguments
    // without counting them first.
    if (member == QLatin1String("SearchItems") && signature == QLatin1String("a{ss}"))
        Reply(message, {Paths(SearchPaths(message))});
    else if (member == QLatin1String("CreateItem") && signature == QLatin1String("a{sv}(oayays)b"))
        CreateItem(message);
    else if (member == QLatin1String("Delete"))
        Error(message, SecretBus::kNotSupportedError, KeyringTexts::kOneCollection);
    else
        Error(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
}

// Runs its checks in a fixed order (lock, session and decryption, label, attributes) and calls
// Store only after all have passed, so a refused request changes nothing. Each refusal sends its
// own error and returns, which keeps it to one answer per call.
void SecretServiceProvider::CreateItem(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    const auto properties = qdbus_cast<QVariantMap>(arguments.at(0));
    const auto secret = qdbus_cast<SecretMessage>(arguments.at(1));
    const bool replace = arguments.at(2).toBool();
    if (!m_collection->IsReadable()) {
        Error(message, SecretBus::kIsLockedError, KeyringTexts::kLockedError);
        return;
    }
    QString error;
    const std::optional<QByteArray> value = Decrypted(secret, message.service(), &error);
    if (!value) {
        // Decrypted reports its failures as text alone, so the text is what tells an unknown
        // session from a secret that could not be read or kept. The first has its own error name,
        // on which a client can open a new session.
        Error(message,
              error == KeyringTexts::kNoSession ? SecretBus::kNoSessionError
                                                : SecretBus::kInvalidArgsError,
              error);
        return;
    }
    const StringMap attributes
        = AttributesFromVariant(properties.value(SecretBus::kAttributesProperty));
    // A missing label becomes an empty string and is checked like any other.
    const QString label = properties.value(SecretBus::kLabelProperty).toString();
    QString problem = KeyringValueCheck::LabelProblem(label);
    if (problem.isEmpty())
        problem = KeyringValueCheck::AttributesProblem(attributes);
    if (!problem.isEmpty()) {
        Error(message, SecretBus::kInvalidArgsError, problem);
        return;
    }
    const KeyringCollection::Stored stored
        = m_collection->Store(label, attributes, *value, replace);
    // A null card is how Store tells that it failed; the path below needs a real one.
    if (stored.card.IsNull()) {
        Error(message, SecretBus::kFailedError, KeyringTexts::kChangeFailed);
        return;
    }
    const QString path = ItemPath(stored.card);
    Reply(message, {QVariant::fromValue(QDBusObjectPath(path)),
                    QVariant::fromValue(QDBusObjectPath(SecretBus::kNoPrompt))});
    // An existing card may have been used instead of a new one, so the signal's name follows what
    // Store did and not the replace flag the client sent.
    Signal(SecretBus::kCollectionPath, SecretBus::kCollectionInterface,
           stored.created ? QStringLiteral("ItemCreated") : QStringLiteral("ItemChanged"),
           {QVariant::fromValue(QDBusObjectPath(path))});
    // Comes last, so the client's answer does not wait for a save and tells only of the change to
    // the open safe.
    Changed();
}

void SecretServiceProvider::ItemCall(const QDBusMessage &message, const NodeHandle &card)
{
    // The lock is asked about before the card, so while the safe is locked a call on an unknown
    // item path is also answered with IsLocked.
    if (!m_collection->IsReadable()) {
        Error(message, SecretBus::kIsLockedError, KeyringTexts::kLockedError);
        return;
    }
    if (card.IsNull()) {
        Error(message, SecretBus::kNoSuchObjectError, KeyringTexts::kNoSuchObject);
        return;
    }
    const QString member = message.member();
    const QString signature = message.signature();
    if (member == QLatin1String("GetSecret") && signature == QLatin1String("o")) {
        const QString sessionPath = message.arguments().at(0).value<QDBusObjectPath>().path();
        // Checked before AfterConsent, so the user is not asked about a call whose session is
        // already unknown.
        if (!m_sessions.contains(sessionPath)) {
            Error(message, SecretBus::kNoSessionError, KeyringTexts::kNoSession);
            return;
        }
        AfterConsent(message, [this, message, card, sessionPath] {
            const auto secret = Encrypted(card, sessionPath, message.service());
            return message.createReply(QVariantList{QVariant::fromValue(*secret)});
        });
    } else if (member == QLatin1String("SetSecret") && signature == QLatin1String("(oayays)")) {
        SetItemSecret(message, card);
    } else if (member == QLatin1String("Delete")) {
        DeleteItem(message, card);
    } else {
        Error(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    }
}

// Replaces the secret of an item that already exists. The value goes through Decrypted, as in
// CreateItem, so it is checked for session, encryption and storable text before SetSecret touches
// the card.
void SecretServiceProvider::SetItemSecret(const QDBusMessage &message, const NodeHandle &card)
{
    const auto secret = qdbus_cast<SecretMessage>(message.arguments().at(0));
    QString error;
    const std::optional<QByteArray> value = Decrypted(secret, message.service(), &error);
    if (!value) {
        Error(message, SecretBus::kInvalidArgsError, error);
        return;
    }
    if (!m_collection->SetSecret(card, *value)) {
        Error(message, SecretBus::kFailedError, KeyringTexts::kChangeFailed);
        return;
    }
    Reply(message, {});
    Signal(SecretBus::kCollectionPath, SecretBus::kCollectionInterface,
           QStringLiteral("ItemChanged"), {QVariant::fromValue(QDBusObjectPath(message.path()))});
    Changed();
}

// Removes the card and answers with the root path, as no prompt has to follow. The signal takes
// the item's path from the request, so nothing has to be asked of the card after it is deleted.
void SecretServiceProvider::DeleteItem(const QDBusMessage &message, const NodeHandle &card)
{
    if (!m_collection->Delete(card)) {
        Error(message, SecretBus::kFailedError, KeyringTexts::kChangeFailed);
        return;
    }
    Reply(message, {QVariant::fromValue(QDBusObjectPath(SecretBus::kNoPrompt))});
    Signal(SecretBus::kCollectionPath, SecretBus::kCollectionInterface,
           QStringLiteral("ItemDeleted"), {QVariant::fromValue(QDBusObjectPath(message.path()))});
    Changed();
}

std::optional<SecretMessage> SecretServiceProvider::Encrypted(const NodeHandle &card,
                                                              const QString &sessionPath,
                                                              const QString &client) const
{
    const auto session = m_sessions.constFind(sessionPath);
    // A session serves just the client that opened it: the same path sent by another bus name is
    // treated as if the session did not exist.
    if (card.IsNull() || session == m_sessions.constEnd() || session->client != client)
        return std::nullopt;
    SecretMessage secret;
    secret.session = QDBusObjectPath(sessionPath);
    // Encrypt also fills the parameters through the pointer, so value and parameters belong
    // together and must be sent as a pair.
    secret.value
        = session->transport.Encrypt(KeyringCollection::SecretOf(card), &secret.parameters);
    secret.contentType = QStringLiteral("text/plain");
    return secret;
}

// Gives the plain bytes of a secret sent by a client, or nothing with the reason in error. It
// needs a session owned by that client, a transport that can decrypt the value, and then text the
// safe can keep. The error pointer is written without a test, so callers must pass a real one.
std::optional<QByteArray> SecretServiceProvider::Decrypted(const SecretMessage &secret,
                                                           const QString &client,
                                                           QString *error) const
{
    const auto session = m_sessions.constFind(secret.session.path());
    if (session == m_sessions.constEnd() || session->client != client) {
        *error = KeyringTexts::kNoSession;
        return std::nullopt;
    }
    std::optional<QByteArray> value = session->transport.Decrypt(secret.parameters, secret.value);
    if (!value) {
        *error = KeyringTexts::kBadSecret;
        return std::nullopt;
    }
    *error = KeyringValueCheck::SecretProblem(*value);
    // On success the error is left empty, as SecretProblem gives an empty string for a secret that
    // can be kept.
    if (!error->isEmpty())
        return std::nullopt;
    return value;
}

void SecretServiceProvider::SessionCall(const QDBusMessage &message)
{
    const auto session = m_sessions.constFind(message.path());
    // Another client's session gets the same answer as one that never existed.
    if (session == m_sessions.constEnd() || session->client != message.service()) {
        Error(message, SecretBus::kNoSuchObjectError, KeyringTexts::kNoSuchObject);
        return;
    }
    // The iterator found above must not be used after this, because removing the entry invalidates
    // it. The client's bus name stays watched, since it may have other sessions open.
    if (message.member() == QLatin1String("Close"))
        m_sessions.remove(message.path());
    Reply(message, {});
}

// Handles a client's call on a prompt that Unlock handed out. The prompt is marked as waiting and
// the call answered at once; its end comes later as a Completed signal from CompletePrompts,
// either from the timer below or when the session reports that it was unlocked.
void SecretServiceProvider::PromptCall(const QDBusMessage &message)
{
    const QString prompt = message.path();
    if (!m_prompts.contains(prompt)) {
        Error(message, SecretBus::kNoSuchObjectError, KeyringTexts::kNoSuchObject);
        return;
    }
    m_waitingPrompts.insert(prompt);
    Reply(message, {});
    const bool dismissed = message.member() == QLatin1String("Dismiss");
    // The answer first, then the prompt: a client listens for the end from its call on.
    QTimer::singleShot(0, this, [this, dismissed] {
        // The keyring may be stopped between the call and this timer, and Stop drops m_collection,
        // which the next test uses.
        if (!IsRunning())
            return;
        // The safe may have been unlocked since the prompt was made. Then there is nothing to ask,
        // and the prompt completes straight away with dismissed false.
        if (dismissed || m_collection->IsReadable())
            CompletePrompts(dismissed);
        else {
            emit UnlockRequested();
            if (m_unlockRequest)
                m_unlockRequest();
        }
    });
}

void SecretServiceProvider::Changed()
{
    emit CardsChanged();
    // A session with no path is not saved from here, as there is no file yet to write to.
    if (m_saveAtOnce && !m_session.Path().isEmpty())
        (void)m_session.Save();
}

void SecretServiceProvider::Signal(const QString &path, const QString &interface,
                                   const QString &name, const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    m_connection.send(signal);
}

void SecretServiceProvider::Reply(const QDBusMessage &message, const QVariantList &arguments)
{
    m_connection.send(message.createReply(arguments));
}

void SecretServiceProvider::Error(const QDBusMessage &message, const QString &name,
                                  const QString &text)
{
    m_connection.send(message.createErrorReply(name, text));
}
