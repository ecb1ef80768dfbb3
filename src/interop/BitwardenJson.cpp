// Bitwarden's unencrypted JSON export, read into cards and written from a safe.
#include "interop/ForeignRead.h"
#include "interop/ForeignWrite.h"
#include "interop/ImportCategories.h"
#include "interop/ImportCheck.h"
#include "interop/ImportTexts.h"

#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/Schema.h"
#include "interop/CardNames.h"
#include "interop/SafeToKdbx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Bitwarden's item types.
enum ItemType { Login = 1, SecureNote = 2, PaymentCard = 3, Identity = 4 };

// The value names of a payment card's and an identity's fields.
const QList<QPair<QString, QString>> kCardFields{
    {"cardholderName", "Cardholder"}, {"brand", "Brand"},         {"number", "Number"},
    {"expMonth", "Expiry Month"},     {"expYear", "Expiry Year"}, {"code", "Code"}};

// A missing key, null, boolean, array or object gives an empty text, which AddValue drops unless
// it is told to keep empty ones.
QString Text(const QJsonValue &value)
{
    if (value.isDouble())
        return QString::number(value.toDouble());
    return value.toString();
}

// Builds one import from a parsed export: the constructor fills the folder table, Add runs once
// for each item, and Finish hands the result over, so it must come last.
class JsonImporter
{
public:
    explicit JsonImporter(const QJsonObject &root)
    {
        (void)SafeDocument::Parse(Schema::kEmptySafeText, &m_import.document);
        for (const QJsonValue &folder : root.value("folders").toArray())
            m_folders.insert(folder["id"].toString(), folder["name"].toString());
    }

    // The item's type is not consulted. A part the item lacks reads as an empty object or array,
    // so its lookups give empty texts and add no values; a secure note thus ends up with little
    // more than its name and note.
    void Add(const QJsonObject &item)
    {
        NodeHandle card = m_import.document.NewElement(Schema::kCardElement);
        (void)card.SetAttribute(Schema::kNameAttribute, item["name"].toString());
        const QJsonObject login = item["login"].toObject();
        AddValue(card, CardNames::kLogin, login["username"].toString());
        AddValue(card, Schema::kPasswordValue, login["password"].toString());
        // A login may list several addresses; each becomes a value of its own under the same name,
        // in the export's order.
        const QJsonArray uris = login["uris"].toArray();
        for (const QJsonValue &uri : uris)
            AddValue(card, CardNames::kUrl, uri["uri"].toString());
        AddValue(card, CardNames::kNote, item["notes"].toString());
        AddValue(card, Schema::kOneTimePasswordValue, login["totp"].toString());
        for (const auto &[key, name] : kCardFields)
            AddValue(card, name, Text(item["card"].toObject().value(key)));
        // Identity fields have no name table, so they keep their JSON keys as value names, in the
        // key order QJsonObject iterates in.
        const QJsonObject identity = item["identity"].toObject();
        for (auto it = identity.constBegin(); it != identity.constEnd(); ++it)
            AddValue(card, it.key(), Text(it.value()));
        // Custom fields are kept even when empty, since the name alone was entered by the user.
        for (const QJsonValue &field : item["fields"].toArray())
            AddValue(card, field["name"].toString(), Text(field["value"]), true);
        // The date goes into the value's name and the old password into its text, so each history
        // entry becomes a separate value.
        for (const QJsonValue &old : item["passwordHistory"].toArray()) {
            const QDateTime when
                = QDateTime::fromString(old["lastUsedDate"].toString(), Qt::ISODateWithMs);
            AddValue(card, Schema::kOldPasswordPrefix + DateTimeText(when),
                     old["password"].toString(), true);
        }
        if (item["favorite"].toBool())
            ++m_favorites;
        // A null or unknown folderId looks up as an empty name, which Category turns into the
        // "Bitwarden" category.
        Category(m_folders.value(item["folderId"].toString())).AppendChild(card);
        m_import.report.CountCard();
    }

    KdbxImport Finish()
    {
        if (m_favorites > 0)
            m_import.report.AddLeftOut(
                QStringLiteral("the favourite mark of %1 items").arg(m_favorites));
        // Moves the document and report out, so the importer must not be used afterwards.
        return std::move(m_import);
    }

private:
    void AddValue(NodeHandle card, const QString &name, const QString &text, bool evenEmpty = false)
    {
        if (!text.isEmpty() || evenEmpty)
            card.AppendChild(NewValue(m_import.document, name, text));
    }

    // Bitwarden nests folders by "/" in their names.
    NodeHandle Category(const QString &folder)
    {
        return m_categories.At(m_import, folder.isEmpty() ? QStringLiteral("Bitwarden") : folder,
                               u'/');
    }

    KdbxImport m_import;
    QHash<QString, QString> m_folders;
    ImportCategories m_categories;
    int m_favorites = 0;
};

} // namespace

// All checks run before the importer exists, so a refused file yields a failure and no partly
// filled document. The first problem found ends the reading.
ForeignRead ReadBitwardenJson(const QString &name, const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    // A missing "items" key reads as undefined, which is not an array, so other JSON files are
    // refused here too.
    if (json.isNull() || !json.isObject() || !json.object().value("items").isArray())
        return ForeignRead::Failure(ImportError::NotThisFormat,
                                    ImportTexts::kNotBitwardenJson.arg(name));
    const QJsonObject root = json.object();
    // A file without this flag counts as unencrypted, because toBool gives false for a missing
    // value.
    if (root.value("encrypted").toBool())
        return ForeignRead::Failure(ImportError::NotThisFormat,
                                    ImportTexts::kEncryptedBitwarden.arg(name));
    const QJsonArray items = root.value("items").toArray();
    // Messages count items from one, so the item at index 0 is reported as 1.
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (QString problem
            = ImportCheck::UnstorableInItem(name, index + 1, items.at(index).toObject());
            !problem.isEmpty())
            return ForeignRead::Failure(ImportError::NotThisFormat, problem);
    }
    // Folder names lie outside the items and become category names, so they need their own check.
    const QJsonArray folders = root.value("folders").toArray();
    for (qsizetype index = 0; index < folders.size(); ++index) {
        const QString folder = folders.at(index)["name"].toString();
        if (QString problem = ImportCheck::UnstorableText(
                folder, ImportTexts::kUnstorableInFolder.arg(name).arg(index + 1));
            !problem.isEmpty())
            return ForeignRead::Failure(ImportError::NotThisFormat, problem);
    }
    JsonImporter importer(root);
    for (const QJsonValue &item : items)
        importer.Add(item.toObject());
    return {ImportError::None, {}, importer.Finish()};
}

namespace {

// Every entry is written as a login item, whatever it holds. What has no member of its own in that
// layout goes into the custom fields, where JsonImporter::Add picks it up again by name.
QJsonObject ItemOf(const KdbxEntry &entry, const QString &folderId)
{
    namespace Field = KdbxFieldName;
    QJsonObject login{
        {"username", entry.Field(Field::kUserName)},
        {"password", entry.Field(Field::kPassword)},
        {"totp", entry.Field(Field::kOtp).isEmpty() ? QJsonValue() : entry.Field(Field::kOtp)}};
    const QString url = entry.Field(Field::kUrl);
    login["uris"] = url.isEmpty() ? QJsonArray()
                                  : QJsonArray{QJsonObject{{"match", QJsonValue()}, {"uri", url}}};
    QJsonArray fields;
    for (const KdbxField &field : entry.fields) {
        // These fields already fill members of the item or its login; without the skip they would
        // be written twice.
        static const QStringList kStandard{Field::kTitle, Field::kUserName, Field::kPassword,
                                           Field::kUrl,   Field::kNotes,    Field::kOtp};
        if (!kStandard.contains(field.key))
            fields.append(QJsonObject{
                {"name", field.key}, {"value", field.value}, {"type", field.protect ? 1 : 0}});
    }
    if (!entry.tags.isEmpty())
        fields.append(QJsonObject{{"name", CardNames::kTags}, {"value", entry.tags}, {"type", 0}});
    if (entry.expires)
        fields.append(QJsonObject{{"name", CardNames::kExpires},
                                  {"value", entry.expiryTime.toString(Qt::ISODate)},
                                  {"type", 0}});
    // Only the password and modification time of each older version are written; its other fields
    // are left out.
    QJsonArray history;
    for (const KdbxEntry &older : entry.history)
        history.append(
            QJsonObject{{"lastUsedDate", older.modificationTime.toString(Qt::ISODateWithMs)},
                        {"password", older.Field(Field::kPassword)}});
    // Empty notes, folder and history are written as null rather than as empty texts or arrays;
    // Add reads both alike.
    return {
        {"type", int(Login)},
        {"name", entry.Field(Field::kTitle)},
        {"notes", entry.Field(Field::kNotes).isEmpty() ? QJsonValue() : entry.Field(Field::kNotes)},
        {"favorite", false},
        {"folderId", folderId.isEmpty() ? QJsonValue() : folderId},
        {"login", login},
        {"fields", fields},
        {"passwordHistory", history.isEmpty() ? QJsonValue() : history}};
}

// Walks the groups depth first, flattening the tree into folders named by full path. The root has
// an empty path and gets no folder. A group "Work" under it becomes folder "1", and its child
// "Mail" becomes folder "2" named "Work/Mail".
void AddGroup(const KdbxGroup &group, const QString &path, QJsonArray *folders, QJsonArray *items)
{
    QString folderId;
    if (!path.isEmpty()) {
        // The folder array only grows during the walk, so its size plus one is an id not yet given
        // out.
        folderId = QString::number(folders->size() + 1);
        folders->append(QJsonObject{{"id", folderId}, {"name", path}});
    }
    for (const KdbxEntry &entry : group.entries)
        items->append(ItemOf(entry, folderId));
    for (const KdbxGroup &child : group.groups)
        AddGroup(child, path.isEmpty() ? child.name : path + u'/' + child.name, folders, items);
}

} // namespace

// Entries directly in the root group carry a null folderId, so reading the file back puts them
// under "Bitwarden".
QByteArray BitwardenJsonFromSafe(const SafeDocument &document)
{
    const KdbxDatabase database = KdbxFromSafe(document, QString());
    QJsonArray folders;
    QJsonArray items;
    AddGroup(database.root, QString(), &folders, &items);
    const QJsonObject root{{"encrypted", false}, {"folders", folders}, {"items", items}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
