#include "interop/KdbxToSafe.h"

#include "document/DateTimeWriter.h"
#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/Schema.h"
#include "interop/CardNames.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <pugixml.hpp>

namespace {

namespace Field = KdbxFieldName;

bool IsStandardField(const QString &key)
{
    static const QSet<QString> kStandard{Field::kTitle, Field::kUserName, Field::kPassword,
                                         Field::kUrl,   Field::kNotes,    Field::kTotpSettings};
    return kStandard.contains(key);
}

// The otpauth:// URI of KeePassXC's older "TOTP Seed" and "TOTP Settings" fields.
QString OtpUriFromSeed(const KdbxEntry &entry)
{
    const QStringList settings = entry.Field(Field::kTotpSettings).split(u';');
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("secret"), entry.Field(Field::kTotpSeed).remove(u' '));
    const QString period = settings.value(0);
    const QString digits = settings.value(1);
    query.addQueryItem(QStringLiteral("period"), period.isEmpty() ? QStringLiteral("30") : period);
    if (digits == QLatin1String("S")) {
        query.addQueryItem(QStringLiteral("digits"), QStringLiteral("5"));
        query.addQueryItem(QStringLiteral("encoder"), QStringLiteral("steam"));
    } else {
        query.addQueryItem(QStringLiteral("digits"),
                           digits.isEmpty() ? QStringLiteral("6") : digits);
    }
    QUrl uri(QStringLiteral("otpauth://totp/"));
    uri.setPath(u'/' + entry.Field(Field::kTitle));
    uri.setQuery(query);
    return uri.toString(QUrl::FullyEncoded);
}

// A file name for an attachment that stands on any file system.
QString SafeFileName(const QString &text)
{
    QString name;
    for (const QChar character : text)
        name += character == u'/' || character == u'\\' || character.unicode() < 0x20 ? u'_'
                                                                                      : character;
    return name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
               ? QStringLiteral("attachment")
               : name;
}

class Importer
{
public:
    Importer(const KdbxDatabase &database, const QString &folder)
        : m_database(database)
        , m_folder(folder)
    {
        (void)SafeDocument::Parse(Schema::kEmptySafeText, &m_result.document);
    }

    KdbxImport Run()
    {
        const KdbxGroup &root = m_database.root;
        NodeHandle cards = CardsElement(m_result.document);
        if (!root.entries.isEmpty()) {
            const QString name = root.name.isEmpty() ? QStringLiteral("Root") : root.name;
            NodeHandle category = AddCategory(cards, name, root.notes);
            for (const KdbxEntry &entry : root.entries)
                AddCard(category, entry);
        }
        for (const KdbxGroup &group : root.groups)
            AddGroup(cards, group);
        Report();
        return std::move(m_result);
    }

private:
    NodeHandle AddCategory(NodeHandle parent, const QString &name, const QString &notes)
    {
        m_result.report.CountCategory();
        return parent.AppendChild(NewCategory(m_result.document, name, notes));
    }

    void AddGroup(NodeHandle parent, const KdbxGroup &group)
    {
        if (!m_database.recycleBinUuid.isEmpty() && group.uuid == m_database.recycleBinUuid) {
            CountRecycled(group);
            return;
        }
        NodeHandle category = AddCategory(parent, group.name, group.notes);
        for (const KdbxEntry &entry : group.entries)
            AddCard(category, entry);
        for (const KdbxGroup &child : group.groups)
            AddGroup(category, child);
    }

    void CountRecycled(const KdbxGroup &group)
    {
        m_recycledEntries += int(group.entries.size());
        for (const KdbxGroup &child : group.groups) {
            ++m_recycledGroups;
            CountRecycled(child);
        }
    }

    // The new document records no steps and no handle points into the card yet, so its
    // values go straight into the tree: an import makes a hundred thousand of them.
    void AddValue(NodeHandle card, const QString &name, const QString &text)
    {
        static const QByteArray kValue = Schema::kValueElement.toUtf8();
        static const QByteArray kName = Schema::kNameAttribute.toUtf8();
        pugi::xml_node value = card.Raw().append_child(kValue.constData());
        const QByteArray utf8Name = name.toUtf8();
        const QByteArray utf8Text = text.toUtf8();
        value.append_attribute(kName.constData())
            .set_value(utf8Name.constData(), size_t(utf8Name.size()));
        value.append_child(pugi::node_pcdata)
            .set_value(utf8Text.constData(), size_t(utf8Text.size()));
    }

    void AddCard(NodeHandle category, const KdbxEntry &entry)
    {
        NodeHandle card = m_result.document.NewElement(Schema::kCardElement);
        (void)card.SetAttribute(Schema::kNameAttribute, entry.Field(Field::kTitle));
        const auto addIfSet = [&](const QString &name, const QString &key) {
            const QString text = entry.Field(key);
            if (!text.isEmpty())
                AddValue(card, name, text);
        };
        addIfSet(CardNames::kLogin, Field::kUserName);
        addIfSet(Schema::kPasswordValue, Field::kPassword);
        addIfSet(CardNames::kUrl, Field::kUrl);
        addIfSet(CardNames::kNote, Field::kNotes);
        AddOtherFields(card, entry);
        if (!entry.tags.isEmpty())
            AddValue(card, CardNames::kTags, entry.tags);
        if (entry.expires)
            AddValue(card, CardNames::kExpires, entry.expiryTime.toUTC().toString(Qt::ISODate));
        AddHistory(card, entry);
        AddAttachments(card, entry);
        CountLeftOut(entry);
        category.AppendChild(card);
        m_result.report.CountCard();
    }

    void AddOtherFields(NodeHandle card, const KdbxEntry &entry)
    {
        const bool hasOtp = !entry.Field(Field::kOtp).isEmpty();
        for (const KdbxField &field : entry.fields) {
            if (IsStandardField(field.key))
                continue;
            if (field.key == Field::kOtp)
                AddValue(card, Schema::kOneTimePasswordValue, field.value);
            else if (field.key == Field::kTotpSeed && !hasOtp)
                AddValue(card, Schema::kOneTimePasswordValue, OtpUriFromSeed(entry));
            else if (field.key != Field::kTotpSeed)
                AddValue(card, field.key, field.value);
        }
    }

    // Each password the entry held before, dated by the last version that held it.
    void AddHistory(NodeHandle card, const KdbxEntry &entry)
    {
        const QList<KdbxEntry> &history = entry.history;
        const QString current = entry.Field(Field::kPassword);
        QStringList older(history.size());
        for (qsizetype index = 0; index < history.size(); ++index)
            older[index] = history.at(index).Field(Field::kPassword);
        for (qsizetype index = 0; index < history.size(); ++index) {
            const QString &password = older.at(index);
            const QString &next = index + 1 < history.size() ? older.at(index + 1) : current;
            if (password == next) {
                ++m_versionsWithoutPasswordChange;
                continue;
            }
            const QString when = m_dates.Text(history.at(index).modificationTime);
            AddValue(card, Schema::kOldPasswordPrefix + when, password);
        }
    }

    void AddAttachments(NodeHandle card, const KdbxEntry &entry)
    {
        for (const KdbxAttachment &attachment : entry.attachments) {
            const QString base = SafeFileName(entry.Field(Field::kTitle) + QStringLiteral(" - ")
                                              + attachment.name);
            QString path = m_folder + u'/' + base;
            for (int number = 2; m_paths.contains(path); ++number)
                path = m_folder + u'/' + QStringLiteral("%1 (%2)").arg(base).arg(number);
            m_paths.insert(path);
            AddValue(card, CardNames::kAttachment, path);
            m_result.attachments.append({path, attachment.data});
        }
    }

    void CountLeftOut(const KdbxEntry &entry)
    {
        if (entry.autoTypeAssociations > 0)
            ++m_entriesWithAutoType;
        if (entry.hasCustomIcon)
            ++m_entriesWithIcon;
    }

    void Report();

    const KdbxDatabase &m_database;
    QString m_folder;
    KdbxImport m_result;
    QSet<QString> m_paths;
    DateTimeWriter m_dates;
    int m_recycledEntries = 0;
    int m_recycledGroups = 0;
    int m_versionsWithoutPasswordChange = 0;
    int m_entriesWithAutoType = 0;
    int m_entriesWithIcon = 0;
};

void Importer::Report()
{
    ImportReport &report = m_result.report;
    if (!m_result.attachments.isEmpty()) {
        report.AddNote(QStringLiteral("%1 attachments written to the folder \"%2\" next to the "
                                      "safe; each card names its files in \"%3\" values.")
                           .arg(m_result.attachments.size())
                           .arg(m_folder, CardNames::kAttachment));
    }
    if (!m_database.recycleBinUuid.isEmpty())
        report.AddLeftOut(QStringLiteral("the Recycle Bin: %1 entries in it and %2 groups below it")
                              .arg(m_recycledEntries)
                              .arg(m_recycledGroups));
    if (m_versionsWithoutPasswordChange > 0)
        report.AddLeftOut(QStringLiteral("%1 history versions that kept the same password (only "
                                         "earlier passwords are kept, as \"OldPassword: \" values)")
                              .arg(m_versionsWithoutPasswordChange));
    if (m_entriesWithAutoType > 0)
        report.AddLeftOut(
            QStringLiteral("the auto-type settings of %1 entries").arg(m_entriesWithAutoType));
    if (m_entriesWithIcon + m_database.customIcons > 0)
        report.AddLeftOut(QStringLiteral("%1 custom icons (used by %2 entries)")
                              .arg(m_database.customIcons)
                              .arg(m_entriesWithIcon));
    if (m_database.deletedObjects > 0)
        report.AddLeftOut(QStringLiteral("%1 records of deleted items, used by KeePass to merge")
                              .arg(m_database.deletedObjects));
}

} // namespace

KdbxImport SafeFromKdbx(const KdbxDatabase &database, const QString &attachmentFolder)
{
    return Importer(database, attachmentFolder).Run();
}
