/*
 * Defines the secret as it is passed over D-Bus, the maps sent beside it, and the names under
 * which the keyring's objects, interfaces, properties and errors are known. The metatype
 * declarations let the types go in and out of a QVariant, and the stream operators let QtDBus
 * marshal them once they are registered. Object paths are built from the constants here, and
 * incoming calls are routed by comparing their paths with the same constants.
 */
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>

// A secret as it travels on the bus: the session it is sent in, the parameters of its
// encryption (the IV), the value and its content type.
struct SecretMessage
{
    QDBusObjectPath session;
    // Filled by the transport's Encrypt on the way out and handed to Decrypt, with the value, on
    // the way in.
    QByteArray parameters;
    QByteArray value;
    // Encrypted sets this to text/plain; Decrypted does not read it.
    QString contentType;
};
Q_DECLARE_METATYPE(SecretMessage)

using SecretMessageMap = QMap<QDBusObjectPath, SecretMessage>;
using StringMap = QMap<QString, QString>;
// The aliases are needed for these two lines: the comma inside QMap's angle brackets would split
// the macro's argument in two.
Q_DECLARE_METATYPE(SecretMessageMap)
Q_DECLARE_METATYPE(StringMap)

QDBusArgument &operator<<(QDBusArgument &argument, const SecretMessage &secret);
const QDBusArgument &operator>>(const QDBusArgument &argument, SecretMessage &secret);

// Makes the keyring's types known to Qt's D-Bus marshalling; called before the first message.
void RegisterSecretMessageTypes();

// The keyring's names on the bus.
namespace SecretBus {
inline const QString kServiceName = QStringLiteral("org.freedesktop.secrets");
inline const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
inline const QString kCollectionPath
    = QStringLiteral("/org/freedesktop/secrets/collection/coffrel");
inline const QString kAliasPath = QStringLiteral("/org/freedesktop/secrets/aliases/default");
// Sessions and prompts take their numbers from one counter: if it stands at 4, a new session ends
// in /session/s4 and a prompt made next in /prompt/p5.
inline const QString kSessionPrefix = QStringLiteral("/org/freedesktop/secrets/session/s");
inline const QString kPromptPrefix = QStringLiteral("/org/freedesktop/secrets/prompt/p");
// A D-Bus object path cannot be empty, so the root path is what says that no prompt is needed.
inline const QString kNoPrompt = QStringLiteral("/");

inline const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
inline const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
inline const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
inline const QString kSessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
inline const QString kPromptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString kIntrospectableInterface
    = QStringLiteral("org.freedesktop.DBus.Introspectable");

// The keys of CreateItem's property dictionary are these full names, while Get and Set on the
// properties interface use the short ones, such as Label.
inline const QString kLabelProperty = QStringLiteral("org.freedesktop.Secret.Item.Label");
inline const QString kAttributesProperty = QStringLiteral("org.freedesktop.Secret.Item.Attributes");

inline const QString kNoSessionError = QStringLiteral("org.freedesktop.Secret.Error.NoSession");
inline const QString kNoSuchObjectError
    = QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject");
inline const QString kIsLockedError = QStringLiteral("org.freedesktop.Secret.Error.IsLocked");
inline const QString kNotSupportedError = QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
inline const QString kInvalidArgsError = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
inline const QString kAccessDeniedError = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
inline const QString kFailedError = QStringLiteral("org.freedesktop.DBus.Error.Failed");
} // namespace SecretBus
