// The XML of a KeePass database read straight into a safe: each element's text goes from
// the parsed XML into the new document as the UTF-8 it is, with no copy held in between.
#include "interop/KdbxToSafe.h"

#include "document/DateTimeWriter.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"
#include "document/ExactUtf8.h"
#include "document/Schema.h"
#include "interop/CardNames.h"
#include "interop/Gzip.h"
#include "interop/KdbxDatabase.h"
#include "interop/KdbxTime.h"
#include "interop/KdbxXml.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <QVarLengthArray>

#include <cstring>

#include <pugixml.hpp>

namespace {

namespace Field = KdbxFieldName;

// The text of an element as the safe holds it: the bytes as they stand when they are
// UTF-8, else the text Qt reads from them (invalid bytes as U+FFFD).
QByteArray Utf8Of(const char *text)
{
    // The view runs to the terminating NUL. A valid text is only wrapped, so the returned array
    // borrows the parsed document's memory and must not outlive it; whoever keeps the text longer
    // has to copy the bytes. An invalid text comes back in an array of its own.
    const QByteArrayView view(text);
    if (view.isValidUtf8())
        return QByteArray::fromRawData(text, view.size());
    return TextFromUtf8(view).toUtf8();
}

QByteArray Utf8Of(const pugi::xml_node &node)
{
    // A null node has an empty child value in pugixml, so a missing element reads as empty text,
    // here and in Text(), and callers need no check for it.
    return Utf8Of(node.child_value());
}

QString Text(const pugi::xml_node &node)
{
    return TextFromUtf8(node.child_value());
}

bool IsNamed(const pugi::xml_node &node, const char *name)
{
    return std::strcmp(node.name(), name) == 0;
}

bool IsTrue(const pugi::xml_node &node)
{
    // Blanks around the word and its letter case do not matter; a missing element counts as not
    // set.
    return QByteArray(node.child_value()).trimmed().compare("true", Qt::CaseInsensitive) == 0;
}

QByteArray Uuid(const pugi::xml_node &node)
{
    // Ids are compared as decoded bytes. A missing element gives an empty array, which AddGroup
    // and CountLeftOut test for.
    return QByteArray::fromBase64(QByteArray(node.child_value()).trimmed());
}

bool IsStandardField(const QByteArray &key)
{
    // AddCard writes the first five itself and OtpUriFromSeed reads the last, so AddOtherFields
    // passes them all over. "TOTP Seed" is not among them because AddOtherFields has to decide
    // what becomes of it.
    return key == "Title" || key == "UserName" || key == "Password" || key == "URL"
           || key == "Notes" || key == "TOTP Settings";
}

// The string fields of an entry in their order, and the elements that appear once (of
// those, the first counts).
struct EntryNodes
{
    struct String
    {
        QByteArray key;
        pugi::xml_node value;
    };
    QVarLengthArray<String, 16> strings;
    QVarLengthArray<pugi::xml_node, 2> binaries;
    pugi::xml_node tags, times, customIcon, autoType, history;

    explicit EntryNodes(const pugi::xml_node &entry)
    {
        for (const pugi::xml_node &child : entry.children()) {
            if (IsNamed(child, "String"))
                strings.append({Utf8Of(child.child("Key")), child.child("Value")});
            else if (IsNamed(child, "Binary"))
                binaries.append(child);
            else
                TakeOnce(child);
        }
    }

    // The value of the first field of that key; a null node when there is none.
    pugi::xml_node Value(const char *key) const
    {
        // Stops at the first match, so a later field of the same key is not seen here.
        // AddOtherFields walks the whole list instead and writes both when the key is a custom
        // one.
        for (const String &string : strings) {
            if (string.key == key)
                return string.value;
        }
        return {};
    }

    QByteArray Utf8(const char *key) const { return Utf8Of(Value(key)); }
    QString Text(const char *key) const { return ::Text(Value(key)); }

private:
    void TakeOnce(const pugi::xml_node &child)
    {
        // Stays null for an element that has no slot here, such as "UUID", which is then ignored.
        pugi::xml_node *slot = nullptr;
        if (IsNamed(child, "Tags"))
            slot = &tags;
        else if (IsNamed(child, "Times"))
            slot = &times;
        else if (IsNamed(child, "CustomIconUUID"))
            slot = &customIcon;
        else if (IsNamed(child, "AutoType"))
            slot = &autoType;
        else if (IsNamed(child, "History"))
            slot = &history;
        if (slot && !*slot)
            *slot = child;
    }
};

// The otpauth:// URI of KeePassXC's older "TOTP Seed" and "TOTP Settings" fields.
QString OtpUriFromSeed(const EntryNodes &entry)
{
    // The settings read "period;digits": "60;8" gives a period of 60 and 8 digits. When the field
    // is missing both parts are empty, and the defaults 30 and 6 apply.
    const QStringList settings = entry.Text("TOTP Settings").split(u';');
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("secret"), entry.Text("TOTP Seed").remove(u' '));
    const QString period = settings.value(0);
    const QString digits = settings.value(1);
    query.addQueryItem(QStringLiteral("period"), period.isEmpty() ? QStringLiteral("30") : period);
    // An "S" stands where the digit count would be: "30;S" becomes five digits and the "steam"
    // encoder.
    if (digits == QLatin1String("S")) {
        query.addQueryItem(QStringLiteral("digits"), QStringLiteral("5"));
        query.addQueryItem(QStringLiteral("encoder"), QStringLiteral("steam"));
    } else {
        query.addQueryItem(QStringLiteral("digits"),
                           digits.isEmpty() ? QStringLiteral("6") : digits);
    }
    QUrl uri(QStringLiteral("otpauth://totp/"));
    uri.setPath(u'/' + entry.Text("Title"));
    uri.setQuery(query);
    return uri.toString(QUrl::FullyEncoded);
}

// A file name for an attachment that stands on any file system.
QString SafeFileName(const QString &text)
{
    QString name;
    // Replacing both separators keeps the name a single path component when AddAttachments joins
    // it to the folder: "a/b" becomes "a_b". A blank name, "." and ".." cannot name a file, so
    // "attachment" takes their place.
    for (const QChar character : text)
        name += character == u'/' || character == u'\\' || character.unicode() < 0x20 ? u'_'
                                                                                      : character;
    return name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
               ? QStringLiteral("attachment")
               : name;
}

// What the file holds that the safe does not carry, counted for the report.
struct LeftOut
{
    QByteArray recycleBinUuid; // empty when the database has no Recycle Bin in use
    int recycledEntries = 0;
    // Groups at any depth below the bin; the bin itself is not counted.
    int recycledGroups = 0;
    // History versions whose password equals that of the version after them.
    int versionsWithoutPasswordChange = 0;
    int entriesWithAutoType = 0;
    int entriesWithIcon = 0;
    int customIcons = 0;
    int deletedObjects = 0;
};

// Builds one safe from one parsed database. The constructor makes the empty safe; Run() fills it
// depth first and moves it out, so an object serves a single import. The attachment paths, the
// history name and the counters are shared by all cards and build up along the way.
class Importer
{
public:
    Importer(const QList<QByteArray> &binaries, const QString &folder)
        : m_innerBinaries(binaries)
        , m_folder(folder)
    {
        (void)SafeDocument::Parse(Schema::kEmptySafeText, &m_result.import.document);
        m_cards = CardsElement(m_result.import.document).Raw();
    }

    KdbxRead Run(const pugi::xml_node &file, const pugi::xml_node &root)
    {
        // Has to come first: AddGroup needs the Recycle Bin's id, and Binary() needs the
        // attachments stored in the meta block. Read later, the bin would be imported as an
        // ordinary category.
        ReadMeta(file.child("Meta"));
        for (const pugi::xml_node &deleted :
             file.child("Root").child("DeletedObjects").children()) {
            Q_UNUSED(deleted);
            ++m_leftOut.deletedObjects;
        }
        // When the groups nest too deep, the result still holds the part built so far, without the
        // lines Report() adds, so a caller has to look at `error` before using it.
        if (!AddRoot(root))
            m_result.error = KdbxError::TooDeep;
        else
            Report();
        return std::move(m_result);
    }

private:
    void ReadMeta(const pugi::xml_node &meta)
    {
        // The id is taken only when the bin is switched on. Otherwise it stays empty, and a group
        // that once was the bin comes over like any other.
        if (IsTrue(meta.child("RecycleBinEnabled")))
            m_leftOut.recycleBinUuid = Uuid(meta.child("RecycleBinUUID"));
        for (const pugi::xml_node &icon : meta.child("CustomIcons").children("Icon")) {
            Q_UNUSED(icon);
            ++m_leftOut.customIcons;
        }
        for (const pugi::xml_node &binary : meta.child("Binaries").children("Binary")) {
            // Attachments can also stand in the meta block, as base64 that may be gzipped. One
            // that fails to unpack is kept as empty data under its id, and a repeated id replaces
            // the earlier data.
            QByteArray data = QByteArray::fromBase64(QByteArray(binary.child_value()));
            if (binary.attribute("Compressed").as_bool())
                data = Gzip::Unpack(data).value_or(QByteArray());
            m_metaBinaries.insert(binary.attribute("ID").as_int(), data);
        }
    }

    QByteArray Binary(int reference) const
    {
        // The meta block's table goes before the inner header's list, and contains() keeps an
        // attachment that is really empty apart from one that is not there. An index outside the
        // list gives empty data.
        if (m_metaBinaries.contains(reference))
            return m_metaBinaries.value(reference);
        return m_innerBinaries.value(reference);
    }

    // The root group's own entries go into a category named after it, its groups beside.
    bool AddRoot(const pugi::xml_node &root)
    {
        // A root that holds only groups gets no category. Its groups become top-level categories
        // in either case, starting at depth 1.
        if (root.child("Entry")) {
            const QByteArray name = Utf8Of(root.child("Name"));
            pugi::xml_node category
                = AddCategory(m_cards, name.isEmpty() ? QByteArray("Root") : name, root);
            for (const pugi::xml_node &entry : root.children("Entry"))
                AddCard(category, entry);
        }
        for (const pugi::xml_node &group : root.children("Group")) {
            if (!AddGroup(m_cards, group, 1))
                return false;
        }
        return true;
    }

    pugi::xml_node AddCategory(pugi::xml_node parent, const QByteArray &name,
                               const pugi::xml_node &group)
    {
        static const QByteArray kCategory = Schema::kCategoryElement.toUtf8();
        static const QByteArray kDescription = Schema::kDescriptionAttribute.toUtf8();
        m_result.import.report.CountCategory();
        pugi::xml_node category = parent.append_child(kCategory.constData());
        SetName(category, name);
        // pugixml copies the bytes into the new document, so the borrowed notes need not last
        // beyond this call. Missing notes give an empty attribute.
        const QByteArray notes = Utf8Of(group.child("Notes"));
        category.append_attribute(kDescription.constData())
            .set_value(notes.constData(), size_t(notes.size()));
        return category;
    }

    static void SetName(pugi::xml_node element, const QByteArray &name)
    {
        static const QByteArray kName = Schema::kNameAttribute.toUtf8();
        element.append_attribute(kName.constData())
            .set_value(name.constData(), size_t(name.size()));
    }

    // Every group below the root, the Recycle Bin only counted; false when they nest
    // deeper than a safe may.
    bool AddGroup(pugi::xml_node parent, const pugi::xml_node &group, int depth)
    {
        // The limit itself is still allowed. A false return stops every caller up to Run().
        if (depth > kDeepestNesting)
            return false;
        // The test for an empty id matters: with no bin in use, a group without a UUID would
        // otherwise match and vanish from the import.
        if (!m_leftOut.recycleBinUuid.isEmpty()
            && Uuid(group.child("UUID")) == m_leftOut.recycleBinUuid)
            return CountRecycled(group, depth);
        pugi::xml_node category = AddCategory(parent, Utf8Of(group.child("Name")), group);
        for (const pugi::xml_node &entry : group.children("Entry"))
            AddCard(category, entry);
        for (const pugi::xml_node &child : group.children("Group")) {
            if (!AddGroup(category, child, depth + 1))
                return false;
        }
        return true;
    }

    bool CountRecycled(const pugi::xml_node &group, int depth)
    {
        // The limit holds inside the bin too, so groups nested too deep there also end the import.
        // A bin with 2 entries and one group of 3 entries counts as 5 entries and 1 group.
        if (depth > kDeepestNesting)
            return false;
        for (const pugi::xml_node &entry : group.children("Entry")) {
            Q_UNUSED(entry);
            ++m_leftOut.recycledEntries;
        }
        for (const pugi::xml_node &child : group.children("Group")) {
            ++m_leftOut.recycledGroups;
            if (!CountRecycled(child, depth + 1))
                return false;
        }
        return true;
    }

    static void AddValue(pugi::xml_node card, const QByteArray &name, const QByteArray &text)
    {
        static const QByteArray kValue = Schema::kValueElement.toUtf8();
        static const QByteArray kName = Schema::kNameAttribute.toUtf8();
        // Appends without looking for an equal name, so a card can hold several values of one
        // name, which AddHistory and AddAttachments rely on. An empty text still makes a value; a
        // caller that wants none tests first.
        pugi::xml_node value = card.append_child(kValue.constData());
        value.append_attribute(kName.constData()).set_value(name.constData(), size_t(name.size()));
        value.append_child(pugi::node_pcdata).set_value(text.constData(), size_t(text.size()));
    }

    void AddCard(pugi::xml_node category, const pugi::xml_node &node)
    {
        static const QByteArray kCard = Schema::kCardElement.toUtf8();
        static const QByteArray kLogin = CardNames::kLogin.toUtf8();
        static const QByteArray kPassword = Schema::kPasswordValue.toUtf8();
        static const QByteArray kUrl = CardNames::kUrl.toUtf8();
        static const QByteArray kNote = CardNames::kNote.toUtf8();
        const EntryNodes entry(node);
        pugi::xml_node card = category.append_child(kCard.constData());
        SetName(card, entry.Utf8("Title"));
        // An empty standard field leaves no value on the card, unlike an empty custom field.
        const auto addIfSet = [&](const QByteArray &name, const char *key) {
            const QByteArray text = entry.Utf8(key);
            if (!text.isEmpty())
                AddValue(card, name, text);
        };
        // The order of these calls is the order of the values on the card.
        addIfSet(kLogin, "UserName");
        addIfSet(kPassword, "Password");
        addIfSet(kUrl, "URL");
        addIfSet(kNote, "Notes");
        AddOtherFields(card, entry);
        AddTagsAndExpiry(card, entry);
        AddHistory(card, entry);
        AddAttachments(card, entry);
        CountLeftOut(entry);
        m_result.import.report.CountCard();
    }

    static void AddTagsAndExpiry(pugi::xml_node card, const EntryNodes &entry)
    {
        static const QByteArray kTags = CardNames::kTags.toUtf8();
        static const QByteArray kExpires = CardNames::kExpires.toUtf8();
        const QByteArray tags = Utf8Of(entry.tags);
        if (!tags.isEmpty())
            AddValue(card, kTags, tags);
        // The flag decides, not the time: an ExpiryTime without it is not carried over. The time
        // is written in UTC.
        if (IsTrue(entry.times.child("Expires"))) {
            const QDateTime expiry = KdbxTime::Parse(Text(entry.times.child("ExpiryTime")));
            AddValue(card, kExpires, expiry.toUTC().toString(Qt::ISODate).toUtf8());
        }
    }

    void AddOtherFields(pugi::xml_node card, const EntryNodes &entry)
    {
        static const QByteArray kOneTimePassword = Schema::kOneTimePasswordValue.toUtf8();
        // Settled before the loop because "otp" may stand after "TOTP Seed" in the entry.
        const bool hasOtp = !Utf8Of(entry.Value("otp")).isEmpty();
        for (const EntryNodes::String &field : entry.strings) {
            if (IsStandardField(field.key))
                continue;
            // With a filled "otp" the seed is dropped; without one the seed becomes a URI under
            // the same value name. It is not written under its own name in either case.
            if (field.key == "otp")
                AddValue(card, kOneTimePassword, Utf8Of(field.value));
            else if (field.key == "TOTP Seed" && !hasOtp)
                AddValue(card, kOneTimePassword, OtpUriFromSeed(entry).toUtf8());
            else if (field.key != "TOTP Seed")
                AddValue(card, field.key, Utf8Of(field.value));
        }
    }

    // Each password the entry held before, dated by the last version that held it.
    void AddHistory(pugi::xml_node card, const EntryNodes &entry)
    {
        // The comparison below relies on the file listing the versions from oldest to newest. An
        // entry without a "History" element has a null node here, which yields no versions.
        QList<pugi::xml_node> versions;
        for (const pugi::xml_node &version : entry.history.children("Entry"))
            versions.append(version);
        if (versions.isEmpty())
            return;
        QList<QByteArray> older;
        older.reserve(versions.size());
        for (const pugi::xml_node &version : versions)
            older.append(Utf8Of(PasswordOf(version)));
        const QByteArray current = entry.Utf8("Password");
        for (qsizetype index = 0; index < versions.size(); ++index) {
            const QByteArray &password = older.at(index);
            const QByteArray &next = index + 1 < versions.size() ? older.at(index + 1) : current;
            // With versions A, A, B and the present password C, the first A is counted as
            // unchanged, the second A is written under its own date, and so is B. Only neighbours
            // are compared, so a password taken up again later is written again.
            if (password == next) {
                ++m_leftOut.versionsWithoutPasswordChange;
                continue;
            }
            const pugi::xml_node modified
                = TimesOf(versions.at(index)).child("LastModificationTime");
            AddValue(card, HistoryName(Utf8Of(modified)), password);
        }
    }

    // The name of an earlier password's value: its date as this program writes it. The
    // versions of a database made at once share their times, so the last one is kept.
    QByteArray HistoryName(const QByteArray &time)
    {
        // The test for an empty name covers the first call, where an empty time would equal the
        // initial m_lastTime.
        if (time != m_lastTime || m_lastHistoryName.isEmpty()) {
            // A deep copy: `time` may only point into the parsed XML, and a plain assignment would
            // share that pointer instead of keeping the bytes.
            m_lastTime = QByteArray(time.constData(), time.size());
            const QDateTime when = KdbxTime::Parse(TextFromUtf8(time));
            m_lastHistoryName = (Schema::kOldPasswordPrefix + m_dates.Text(when)).toUtf8();
        }
        return m_lastHistoryName;
    }

    // The value of a version's first "Password" field, and its first times.
    static pugi::xml_node PasswordOf(const pugi::xml_node &version)
    {
        // Looks for the password alone rather than sorting the whole version into an EntryNodes. A
        // version without one gives a null node, which reads as empty text.
        for (const pugi::xml_node &string : version.children("String")) {
            if (Utf8Of(string.child("Key")) == "Password")
                return string.child("Value");
        }
        return {};
    }

    static pugi::xml_node TimesOf(const pugi::xml_node &version) { return version.child("Times"); }

    void AddAttachments(pugi::xml_node card, const EntryNodes &entry)
    {
        static const QByteArray kAttachment = CardNames::kAttachment.toUtf8();
        for (const pugi::xml_node &binary : entry.binaries) {
            const QString base = SafeFileName(entry.Text("Title") + QStringLiteral(" - ")
                                              + Text(binary.child("Key")));
            QString path = m_folder + u'/' + base;
            // All attachments share one folder, so the paths taken are remembered across cards. A
            // second "Mail - a.txt" becomes "Mail - a.txt (2)", a third "Mail - a.txt (3)".
            for (int number = 2; m_paths.contains(path); ++number)
                path = m_folder + u'/' + QStringLiteral("%1 (%2)").arg(base).arg(number);
            m_paths.insert(path);
            AddValue(card, kAttachment, path.toUtf8());
            // A missing "Ref" becomes -1, since 0 would pick the attachment with that number.
            const int reference = binary.child("Value").attribute("Ref").as_int(-1);
            m_result.import.attachments.append({path, Binary(reference)});
        }
    }

    void CountLeftOut(const EntryNodes &entry)
    {
        // One association is enough to count the entry, and it counts once however many there are.
        if (entry.autoType.child("Association"))
            ++m_leftOut.entriesWithAutoType;
        if (entry.customIcon && !Uuid(entry.customIcon).isEmpty())
            ++m_leftOut.entriesWithIcon;
    }

    void Report();

    // Only a reference: the caller's list must live until Run() returns.
    const QList<QByteArray> &m_innerBinaries;
    QHash<int, QByteArray> m_metaBinaries;
    QString m_folder;
    KdbxRead m_result;
    pugi::xml_node m_cards;
    QSet<QString> m_paths;
    DateTimeWriter m_dates;
    // The raw time m_lastHistoryName was made from; the two change together.
    QByteArray m_lastTime;
    QByteArray m_lastHistoryName;
    LeftOut m_leftOut;
};

void Importer::Report()
{
    ImportReport &report = m_result.import.report;
    const QList<AttachmentFile> &attachments = m_result.import.attachments;
    if (!attachments.isEmpty()) {
        // The two-string arg() fills both places in one pass, so a "%3" in the folder's name is
        // not taken for a placeholder. The files themselves are left to the caller, who gets their
        // data in the result.
        report.AddNote(QStringLiteral("%1 attachments written to the folder \"%2\" next to the "
                                      "safe; each card names its files in \"%3\" values.")
                           .arg(attachments.size())
                           .arg(m_folder, CardNames::kAttachment));
    }
    // Listed whenever a bin is in use, even when both counts are 0.
    if (!m_leftOut.recycleBinUuid.isEmpty())
        report.AddLeftOut(QStringLiteral("the Recycle Bin: %1 entries in it and %2 groups below it")
                              .arg(m_leftOut.recycledEntries)
                              .arg(m_leftOut.recycledGroups));
    if (m_leftOut.versionsWithoutPasswordChange > 0)
        report.AddLeftOut(QStringLiteral("%1 history versions that kept the same password (only "
                                         "earlier passwords are kept, as \"OldPassword: \" values)")
                              .arg(m_leftOut.versionsWithoutPasswordChange));
    if (m_leftOut.entriesWithAutoType > 0)
        report.AddLeftOut(QStringLiteral("the auto-type settings of %1 entries")
                              .arg(m_leftOut.entriesWithAutoType));
    if (m_leftOut.entriesWithIcon + m_leftOut.customIcons > 0)
        report.AddLeftOut(QStringLiteral("%1 custom icons (used by %2 entries)")
                              .arg(m_leftOut.customIcons)
                              .arg(m_leftOut.entriesWithIcon));
    if (m_leftOut.deletedObjects > 0)
        report.AddLeftOut(QStringLiteral("%1 records of deleted items, used by KeePass to merge")
                              .arg(m_leftOut.deletedObjects));
}

} // namespace

KdbxRead ImportKdbxXml(QByteArray xml, KdbxCrypto::InnerStream *stream,
                       const QList<QByteArray> &binaries, const QString &attachmentFolder)
{
    // The nodes point into the buffer of `xml`, which parsing in place also changes. The buffer
    // must therefore outlive the document, as a parameter does for a local variable.
    pugi::xml_document document;
    if (!document.load_buffer_inplace(xml.data(), size_t(xml.size())))
        return {KdbxError::Damaged, {}, {}};
    const pugi::xml_node file = document.child("KeePassFile");
    const pugi::xml_node root = file.child("Root").child("Group");
    // Well-formed XML without this root element or without a root group is some other file, so it
    // is not reported as damaged.
    if (!file || !root)
        return {KdbxError::NotKdbx, {}, {}};
    // Has to come before the check and the import, which both read the revealed text. It covers
    // the whole file, even parts the safe leaves out, because the stream runs on from one value to
    // the next.
    if (!RevealProtectedValues(file, stream))
        return {KdbxError::Damaged, {}, {}};
    // What the safe cannot store stops the import before a text would be replaced.
    if (UnstorableKdbxText found = FindUnstorableKdbxText(root); found.position != 0)
        return {KdbxError::Unstorable, {}, std::move(found)};
    return Importer(binaries, attachmentFolder).Run(file, root);
}
