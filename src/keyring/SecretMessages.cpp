/*
 * Writes and reads SecretMessage as one D-Bus structure, (oayays), and registers the keyring's
 * types with Qt; both operators must keep the same field order, since a structure is read by
 * position and not by name.
 */
#include "keyring/SecretMessages.h"

#include <QDBusMetaType>

QDBusArgument &operator<<(QDBusArgument &argument, const SecretMessage &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SecretMessage &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

void RegisterSecretMessageTypes()
{
    qDBusRegisterMetaType<SecretMessage>();
    qDBusRegisterMetaType<SecretMessageMap>();
    qDBusRegisterMetaType<StringMap>();
}
