// What clients read of the keyring's objects: their properties and their description.
#include "keyring/KeyringValueCheck.h"
#include "keyring/SecretServiceProvider.h"

#include <QDBusMetaType>

namespace {

QString InterfaceXml(const QString &interface)
{
    // Built once, on the first call. The argument types repeat the signatures the call handlers
    // compare: CreateItem's a{sv}, (oayays) and b are the a{sv}(oayays)b tested in CollectionCall,
    // so a change to one needs the same change in the other.
    static const QHash<QString, QString> kInterfaces = {
        {SecretBus::kServiceInterface,
         QStringLiteral("<method name=\"OpenSession\"><arg type=\"s\" direction=\"in\"/>"
                        "<arg type=\"v\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/>"
                        "<arg type=\"o\" direction=\"out\"/></method>"
                        "<method name=\"SearchItems\"><arg type=\"a{ss}\" direction=\"in\"/>"
                        "<arg type=\"ao\" direction=\"out\"/><arg type=\"ao\" direction=\"out\"/>"
                        "</method><method name=\"Unlock\"><arg type=\"ao\" direction=\"in\"/>"
                        "<arg type=\"ao\" direction=\"out\"/><arg type=\"o\" direction=\"out\"/>"
                        "</method><method name=\"Lock\"><arg type=\"ao\" direction=\"in\"/>"
                        "<arg type=\"ao\" direction=\"out\"/><arg type=\"o\" direction=\"out\"/>"
                        "</method><method name=\"GetSecrets\"><arg type=\"ao\" direction=\"in\"/>"
                        "<arg type=\"o\" direction=\"in\"/>"
                        "<arg type=\"a{o(oayays)}\" direction=\"out\"/></method>"
                        "<method name=\"ReadAlias\"><arg type=\"s\" direction=\"in\"/>"
                        "<arg type=\"o\" direction=\"out\"/></method>"
                        "<property name=\"Collections\" type=\"ao\" access=\"read\"/>")},
        {SecretBus::kCollectionInterface,
         QStringLiteral(
             "<method name=\"SearchItems\"><arg type=\"a{ss}\" direction=\"in\"/>"
             "<arg type=\"ao\" direction=\"out\"/></method>"
             "<method name=\"CreateItem\"><arg type=\"a{sv}\" direction=\"in\"/>"
             "<arg type=\"(oayays)\" direction=\"in\"/><arg type=\"b\" direction=\"in\"/>"
             "<arg type=\"o\" direction=\"out\"/><arg type=\"o\" direction=\"out\"/>"
             "</method><signal name=\"ItemCreated\"><arg type=\"o\"/></signal>"
             "<signal name=\"ItemDeleted\"><arg type=\"o\"/></signal>"
             "<signal name=\"ItemChanged\"><arg type=\"o\"/></signal>"
             "<property name=\"Items\" type=\"ao\" access=\"read\"/>"
             "<property name=\"Label\" type=\"s\" access=\"read\"/>"
             "<property name=\"Locked\" type=\"b\" access=\"read\"/>")},
        {SecretBus::kItemInterface,
         QStringLiteral("<method name=\"Delete\"><arg type=\"o\" direction=\"out\"/></method>"
                        "<method name=\"GetSecret\"><arg type=\"o\" direction=\"in\"/>"
                        "<arg type=\"(oayays)\" direction=\"out\"/></method>"
                        "<method name=\"SetSecret\"><arg type=\"(oayays)\" direction=\"in\"/>"
                        "</method><property name=\"Locked\" type=\"b\" access=\"read\"/>"
                        "<property name=\"Attributes\" type=\"a{ss}\" access=\"readwrite\"/>"
                        "<property name=\"Label\" type=\"s\" access=\"readwrite\"/>")},
    };
    // Both places are filled in a single arg call, so the inserted text is not searched again for
    // place markers.
    return QStringLiteral("<interface name=\"%1\">%2</interface>")
        .arg(interface, kInterfaces.value(interface));
}

} // namespace

// Chooses the description by path. The alias is described as the collection, an item path only
// counts while CardOfPath finds its card, and an unknown path gives an empty string.
QString SecretServiceProvider::introspect(const QString &path) const
{
    if (path == SecretBus::kServicePath)
        return InterfaceXml(SecretBus::kServiceInterface);
    if (path == SecretBus::kCollectionPath || path == SecretBus::kAliasPath)
        return InterfaceXml(SecretBus::kCollectionInterface);
    if (!CardOfPath(path).IsNull())
        return InterfaceXml(SecretBus::kItemInterface);
    return {};
}

// Builds all properties of one object for one interface, and is the single source for both Get and
// GetAll. Path and interface must match as a pair: asking the service path for the collection's
// interface, say, falls through to the end and gives an empty map.
QVariantMap SecretServiceProvider::Properties(const QString &path, const QString &interface)
{
    // A collection that cannot be read is what clients see as Locked, here and in the
    // PropertiesChanged signal.
    const bool locked = !m_collection->IsReadable();
    // Sent for Created and Modified on the collection and on each item. The explicit quint64 fixes
    // the type on the bus as an unsigned 64-bit number; a plain 0 would go out as a 32-bit int.
    const QVariant times = QVariant::fromValue(quint64(0));
    if (path == SecretBus::kServicePath && interface == SecretBus::kServiceInterface)
        return {{QStringLiteral("Collections"), QVariant::fromValue(QList<QDBusObjectPath>{
                                                    QDBusObjectPath(SecretBus::kCollectionPath)})}};
    if ((path == SecretBus::kCollectionPath || path == SecretBus::kAliasPath)
        && interface == SecretBus::kCollectionInterface) {
        QList<QDBusObjectPath> items;
        // The paths come from ItemPath, so a client can send any of them back and CardOfPath will
        // read the same id out of it.
        for (const NodeHandle &card : m_collection->Cards())
            items.append(QDBusObjectPath(ItemPath(card)));
        return {{QStringLiteral("Items"), QVariant::fromValue(items)},
                {QStringLiteral("Label"), QStringLiteral("Coffrel")},
                {QStringLiteral("Locked"), locked},
                {QStringLiteral("Created"), times},
                {QStringLiteral("Modified"), times}};
    }
    const NodeHandle card = CardOfPath(path);
    // CardOfPath gives a null handle for paths that are not items, so this also ends requests for
    // sessions, prompts and unknown paths.
    if (card.IsNull() || interface != SecretBus::kItemInterface)
        return {};
    // The map is converted to StringMap, the type registered with QtDBus, so that it is marshalled
    // as a{ss}.
    return {{QStringLiteral("Locked"), locked},
            {QStringLiteral("Label"), KeyringCollection::LabelOf(card)},
            {QStringLiteral("Attributes"),
             QVariant::fromValue(StringMap(KeyringCollection::AttributesOf(card)))},
            {QStringLiteral("Created"), times},
            {QStringLiteral("Modified"), times}};
}

// Serves the standard D-Bus properties interface for the keyring's objects; the object meant is
// the path the message was sent to. Names and signatures are matched together, so the arguments
// read below are known to be there.
void SecretServiceProvider::PropertiesCall(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    const QString member = message.member();
    const QString signature = message.signature();
    if (member == QLatin1String("GetAll") && signature == QLatin1String("s")) {
        // An unknown path or interface is no error here: the client gets an empty map.
        Reply(message, {Properties(message.path(), arguments.at(0).toString())});
    } else if (member == QLatin1String("Get") && signature == QLatin1String("ss")) {
        // Get builds the full map and picks one entry from it, so on the collection even a request
        // for Label walks through all cards. A name not in the map is answered with an error that
        // carries that name.
        const QVariantMap all = Properties(message.path(), arguments.at(0).toString());
        const auto found = all.constFind(arguments.at(1).toString());
        if (found == all.constEnd())
            Error(message, SecretBus::kInvalidArgsError, arguments.at(1).toString());
        else
            Reply(message, {QVariant::fromValue(QDBusVariant(*found))});
    } else if (member == QLatin1String("Set") && signature == QLatin1String("ssv")) {
        // SetProperty has already sent the error when it returns false, so a reply here as well
        // would answer the same call twice.
        if (SetProperty(message))
            Reply(message, {});
    } else {
        Error(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
    }
}

// Changes an item's label or attributes, checking the new value just as CreateItem does. It
// returns true only when the safe was changed, and then the caller still owes the client its empty
// reply; on false the error has been sent.
bool SecretServiceProvider::SetProperty(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    const QString name = arguments.at(1).toString();
    // The value arrives as a D-Bus variant, so it is unwrapped once before its own type can be
    // looked at.
    const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
    const NodeHandle card = CardOfPath(message.path());
    // Only items have properties that can be set, so a Set on the service or the collection ends
    // here, with the path as the error's text.
    if (card.IsNull() || arguments.at(0).toString() != SecretBus::kItemInterface) {
        Error(message, SecretBus::kNoSuchObjectError, message.path());
        return false;
    }
    QString problem;
    bool done = false;
    if (name == QLatin1String("Label")) {
        const QString label = value.toString();
        problem = KeyringValueCheck::LabelProblem(label);
        // The setter runs only if the check found nothing, so after this either problem holds a
        // message, or done tells whether the change was made.
        done = problem.isEmpty() && m_collection->SetLabel(card, label);
    } else if (name == QLatin1String("Attributes") && value.canConvert<QDBusArgument>()) {
        // Inside the variant the map is still unread D-Bus data and must be cast; a value of
        // another type does not enter this branch and ends at the test of done.
        const auto attributes = qdbus_cast<StringMap>(value.value<QDBusArgument>());
        problem = KeyringValueCheck::AttributesProblem(attributes);
        done = problem.isEmpty() && m_collection->SetAttributes(card, attributes);
    }
    if (!problem.isEmpty()) {
        Error(message, SecretBus::kInvalidArgsError, problem);
        return false;
    }
    // Reached with no message to show: the property is unknown, its value has the wrong type, or
    // the setter refused. Setting Colour, for example, enters neither branch, leaves done false
    // and is answered with the text Colour.
    if (!done) {
        Error(message, SecretBus::kInvalidArgsError, name);
        return false;
    }
    // Sent before the caller's reply, so here the signal goes out ahead of the answer to the Set
    // call.
    Signal(SecretBus::kCollectionPath, SecretBus::kCollectionInterface,
           QStringLiteral("ItemChanged"), {QVariant::fromValue(QDBusObjectPath(message.path()))});
    Changed();
    return true;
}
