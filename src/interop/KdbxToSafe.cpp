// The XML of a KeePass database read straight into a safe: each element's text goes from
// the parsed XML into the new document as the UTF-8 it is, with no copy held in between.
#include "interop/KdbxToSafe.h"

#include "document/DateTimeWriter.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"
#include "document/Schema.h"
#include "interop/CardNames.h"
#include "interop/Gzip.h"
#include "interop/KdbxEntryNodes.h"
#include "interop/KdbxLeftOut.h"
#include "interop/KdbxTime.h"
#include "interop/KdbxXml.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

QString Text(const pugi::xml_node &node)
{
    return TextOf(node);
}

bool IsNamed(const pugi::xml_node &node, const char *name)
{
    return std::strcmp(node.name(), name) == 0;
}

// Ignores case and surrounding blanks; a missing element has empty text and so counts as false.
bool IsTrue(const pugi::xml_node &node)
{
    return QByteArray(node.child_value()).trimmed().compare("true", Qt::CaseInsensitive) == 0;
}

// Ids are compared as decoded bytes. A missing or empty element gives an empty array, which
// callers must not mistake for a match.
QByteArray Uuid(const pugi::xml_node &node)
{
    return QByteArray::fromBase64(QByteArray(node.child_value()).trimmed());
}

// The keys AddOtherFields leaves out. AddCard writes the first five under names of its own; "TOTP
// Settings" never becomes a value by itself.
bool IsStandardField(const QByteArray &key)
{
    return key == "Title" || key == "UserName" || key == "Password" || key == "URL"
           || key == "Notes" || key == "TOTP Settings";
}

// A file name for an attachment that stands on any file system.
QString SafeFileName(const QString &text)
{
    // For example, "Bank - in/out.pdf" becomes "Bank - in_out.pdf".
    QString name;
    for (const QChar character : text)
        name += character == u'/' || character == u'\\' || character.unicode() < 0x20 ? u'_'
                                                                                      : character;
    return name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
               ? QStringLiteral("attachment")
               : name;
}

// Builds one safe from one database and is then used up, since Run moves the result out. The walk
// goes through the groups in XML order and writes straight into the new document. Errors are not
// returned from step to step: they stay in m_error or m_values, and the loops ask Failed() after
// each child.
class Importer
{
public:
    Importer(KdbxCrypto::InnerStream *stream, const QList<QByteArray> &binaries,
             const QString &folder)
        : m_values(stream)
        , m_innerBinaries(binaries)
        , m_folder(folder)
    {
        (void)SafeDocument::Parse(Schema::kEmptySafeText, &m_result.import.document);
        // New categories hang below this element. It is a handle into the document held by
        // m_result, so it is of use only until Run moves that away.
        m_cards = CardsElement(m_result.import.document).Raw();
    }

    KdbxRead Run(const pugi::xml_node &file, const pugi::xml_node &root)
    {
        // Has to come before the groups: they need the Recycle Bin's id, and attachments need the
        // binaries stored in Meta.
        ReadMeta(file.child("Meta"));
        for (const pugi::xml_node &deleted :
             file.child("Root").child("DeletedObjects").children()) {
            Q_UNUSED(deleted);
            ++m_leftOut.deletedObjects;
        }
        AddRoot(root);
        // Whatever was built so far is dropped, so the steps below may stop halfway and leave an
        // unfinished card or category behind. An error of the import itself goes before one of the
        // protected values.
        if (Failed()) {
            return {m_error != KdbxError::None ? m_error : m_values.Error(),
                    {},
                    std::move(m_unstorable)};
        }
        // Comes last because it reads the totals the walk has gathered.
        Report();
        return std::move(m_result);
    }

private:
    void ReadMeta(const pugi::xml_node &meta)
    {
        // With the bin switched off the id stays empty, and a group that once was the bin is
        // imported like any other.
        if (IsTrue(meta.child("RecycleBinEnabled")))
            m_leftOut.recycleBinUuid = Uuid(meta.child("RecycleBinUUID"));
        for (const pugi::xml_node &icon : meta.child("CustomIcons").children("Icon")) {
            Q_UNUSED(icon);
            ++m_leftOut.customIcons;
        }
        for (const pugi::xml_node &binary : meta.child("Binaries").children("Binary")) {
            QByteArray data = QByteArray::fromBase64(QByteArray(binary.child_value()));
            // Data that cannot be unpacked is kept as empty bytes, so one bad attachment does not
            // end the import.
            if (binary.attribute("Compressed").as_bool())
                data = Gzip::Unpack(data).value_or(QByteArray());
            m_metaBinaries.insert(binary.attribute("ID").as_int(), data);
        }
    }

    // Looks first among the binaries of Meta, by their ID, then among those of the inner header,
    // by their index. A number found in neither gives empty bytes.
    QByteArray Binary(int reference) const
    {
        if (m_metaBinaries.contains(reference))
            return m_metaBinaries.value(reference);
        return m_innerBinaries.value(reference);
    }

    // The root group's own entries go into a category named after it, first; its groups
    // come beside that category.
    void AddRoot(const pugi::xml_node &root)
    {
        pugi::xml_node category;
        // Without entries directly in the root group no category is made for it, and its name and
        // notes are not used.
        if (root.child("Entry")) {
            if (!Storable(root.child("Name")))
                return;
            const QByteArray name = Utf8Of(root.child("Name"));
            category = AddCategory(m_cards, name.isEmpty() ? QByteArray("Root") : name, root);
            if (!category)
                return;
        }
        // Groups get m_cards as their parent, not `category`. So that category never has
        // subcategories, and its cards can simply be appended.
        for (const pugi::xml_node &child : root.children()) {
            if (IsNamed(child, "Entry"))
                AddCard(category, child, {});
            else if (IsNamed(child, "Group"))
                AddGroup(m_cards, child, 1);
            if (Failed())
                return;
        }
    }

    // Adds nothing when the group's notes hold what the safe cannot store.
    pugi::xml_node AddCategory(pugi::xml_node parent, const QByteArray &name,
                               const pugi::xml_node &group)
    {
        // Checked before anything is counted or appended. The empty handle returned tells the
        // caller to stop.
        if (!Storable(group.child("Notes")))
            return {};
        static const QByteArray kCategory = Schema::kCategoryElement.toUtf8();
        static const QByteArray kDescription = Schema::kDescriptionAttribute.toUtf8();
        m_result.import.report.CountCategory();
        pugi::xml_node category = parent.append_child(kCategory.constData());
        SetName(category, name);
        // A group without notes gets an empty description. The size is passed along, so the text
        // needs no closing NUL.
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

    // Whether the element's text, as it goes into the safe (a protected one revealed), holds
    // only characters the safe can store; when not, the import stops with what and where.
    // The first such text found is the one told.
    [[nodiscard]] bool Storable(const pugi::xml_node &element)
    {
        // Keeps the first finding: without this a later call could overwrite m_unstorable. It also
        // makes the call return false after any other error, so callers need no test of their own.
        if (Failed())
            return false;
        // A missing element reads as empty text and passes.
        UnstorableKdbxText found = FindUnstorableUtf8(element.child_value());
        if (found.position == 0)
            return true;
        found.field = KdbxFieldOf(element);
        m_unstorable = std::move(found);
        m_error = KdbxError::Unstorable;
        return false;
    }

    // Two sources can stop the import: the walk itself through m_error, and the revealing of
    // protected values through m_values.
    [[nodiscard]] bool Failed() const
    {
        return m_error != KdbxError::None || m_values.Error() != KdbxError::None;
    }

    // A group below the root as a category, the Recycle Bin only counted. Read in the
    // order of the XML, the order the protected values were hidden in; the cards go
    // before the subcategories all the same.
    pugi::xml_node AddGroup(pugi::xml_node parent, const pugi::xml_node &group, int depth)
    {
        // Groups directly below the root have depth 1. The limit also bounds the recursion, whose
        // depth the file decides.
        if (depth > kDeepestNesting) {
            m_error = KdbxError::TooDeep;
            return {};
        }
        // Without the test for an empty id, a group lacking a UUID would match a database that has
        // no Recycle Bin.
        if (!m_leftOut.recycleBinUuid.isEmpty()
            && Uuid(group.child("UUID")) == m_leftOut.recycleBinUuid) {
            CountRecycled(group, depth);
            return {};
        }
        if (!Storable(group.child("Name")))
            return {};
        pugi::xml_node category = AddCategory(parent, Utf8Of(group.child("Name")), group);
        if (!category)
            return {};
        // Keeps the cards ahead of the subcategories while the XML is read in its own order. With
        // the children group A, entry x, entry y, both entries are inserted before A, giving x, y,
        // A.
        pugi::xml_node firstSubcategory;
        for (const pugi::xml_node &child : group.children()) {
            if (IsNamed(child, "Entry")) {
                AddCard(category, child, firstSubcategory);
            } else if (IsNamed(child, "Group")) {
                const pugi::xml_node subcategory = AddGroup(category, child, depth + 1);
                // Stays unset after the Recycle Bin, for which AddGroup returns an empty handle;
                // the next real group takes the place.
                if (!firstSubcategory)
                    firstSubcategory = subcategory;
            }
            if (Failed())
                return {};
        }
        return category;
    }

    // Counts what is below the bin without storing any of it. Nested groups are counted as they
    // are met, the bin itself is not.
    void CountRecycled(const pugi::xml_node &group, int depth)
    {
        if (depth > kDeepestNesting) {
            m_error = KdbxError::TooDeep;
            return;
        }
        for (const pugi::xml_node &child : group.children()) {
            if (IsNamed(child, "Entry")) {
                // Needed although the entry is dropped: the inner stream runs through the
                // protected values in file order, so skipping these would garble the ones that
                // follow.
                m_values.RevealEntry(child, 0);
                ++m_leftOut.recycledEntries;
            } else if (IsNamed(child, "Group")) {
                ++m_leftOut.recycledGroups;
                CountRecycled(child, depth + 1);
            }
            if (Failed())
                return;
        }
    }

    static void AddValue(pugi::xml_node card, const QByteArray &name, const QByteArray &text)
    {
        static const QByteArray kValue = Schema::kValueElement.toUtf8();
        static const QByteArray kName = Schema::kNameAttribute.toUtf8();
        pugi::xml_node value = card.append_child(kValue.constData());
        value.append_attribute(kName.constData()).set_value(name.constData(), size_t(name.size()));
        // The text becomes a child node of the value, while its name is an attribute.
        value.append_child(pugi::node_pcdata).set_value(text.constData(), size_t(text.size()));
    }

    // A card at the end of the category's cards: before `firstSubcategory`, when it has one.
    void AddCard(pugi::xml_node category, const pugi::xml_node &node,
                 const pugi::xml_node &firstSubcategory)
    {
        static const QByteArray kCard = Schema::kCardElement.toUtf8();
        static const QByteArray kLogin = CardNames::kLogin.toUtf8();
        static const QByteArray kPassword = Schema::kPasswordValue.toUtf8();
        static const QByteArray kUrl = CardNames::kUrl.toUtf8();
        static const QByteArray kNote = CardNames::kNote.toUtf8();
        // Comes before the first test or copy, because the values have to be revealed by then. An
        // error in that shows up in Failed() on the next line.
        const KdbxEntryNodes entry(node, &m_values);
        if (Failed() || !Storable(entry.Value("Title")))
            return;
        pugi::xml_node card
            = firstSubcategory ? category.insert_child_before(kCard.constData(), firstSubcategory)
                               : category.append_child(kCard.constData());
        SetName(card, entry.Utf8("Title"));
        // Gives false only when the text cannot be stored. An empty or missing field is left out
        // of the card and still counts as success, so the chain below goes on.
        const auto addIfSet = [&](const QByteArray &name, const char *key) {
            const pugi::xml_node value = entry.Value(key);
            if (!Storable(value))
                return false;
            const QByteArray text = Utf8Of(value);
            if (!text.isEmpty())
                AddValue(card, name, text);
            return true;
        };
        if (!addIfSet(kLogin, "UserName") || !addIfSet(kPassword, "Password")
            || !addIfSet(kUrl, "URL") || !addIfSet(kNote, "Notes"))
            return;
        // These steps have no result of their own. After an error in one, the next ones stop at
        // their first Storable check, and Failed() below catches it.
        AddOtherFields(card, entry);
        AddTagsAndExpiry(card, entry);
        AddHistory(card, entry);
        AddAttachments(card, entry);
        if (Failed())
            return;
        // Reached only by a complete card, so the counts in the report never include one that was
        // broken off.
        CountLeftOut(entry);
        m_result.import.report.CountCard();
    }

    void AddTagsAndExpiry(pugi::xml_node card, const KdbxEntryNodes &entry)
    {
        static const QByteArray kTags = CardNames::kTags.toUtf8();
        static const QByteArray kExpires = CardNames::kExpires.toUtf8();
        if (!Storable(entry.tags))
            return;
        const QByteArray tags = Utf8Of(entry.tags);
        if (!tags.isEmpty())
            AddValue(card, kTags, tags);
        // KeePass keeps an expiry time even for entries that do not expire, so the flag decides,
        // not the presence of a date.
        if (IsTrue(entry.times.child("Expires"))) {
            const QDateTime expiry = KdbxTime::Parse(Text(entry.times.child("ExpiryTime")));
            AddValue(card, kExpires, expiry.toUTC().toString(Qt::ISODate).toUtf8());
        }
    }

    void AddOtherFields(pugi::xml_node card, const KdbxEntryNodes &entry)
    {
        static const QByteArray kOneTimePassword = Schema::kOneTimePasswordValue.toUtf8();
        // Decided before the loop, because "otp" may come after "TOTP Seed" in the entry.
        const bool hasOtp = !Utf8Of(entry.Value("otp")).isEmpty();
        for (const KdbxEntryNodes::String &field : entry.strings) {
            if (IsStandardField(field.key))
                continue;
            // A seed beside a filled "otp" is not written, so a bad character in it must not stop
            // the import. With "otp" set the seed is dropped; with the seed alone, a URI is built
            // from it.
            const bool stored = field.key != "TOTP Seed" || !hasOtp;
            if (stored && (!Storable(field.keyElement) || !Storable(field.value)))
                return;
            if (field.key == "otp")
                AddValue(card, kOneTimePassword, Utf8Of(field.value));
            else if (field.key == "TOTP Seed" && !hasOtp)
                AddValue(card, kOneTimePassword, entry.OtpUriFromSeed().toUtf8());
            else if (field.key != "TOTP Seed")
                AddValue(card, field.key, Utf8Of(field.value));
        }
    }

    // Each password the entry held before, dated by the last version that held it.
    void AddHistory(pugi::xml_node card, const KdbxEntryNodes &entry)
    {
        const auto &versions = entry.versions;
        if (versions.isEmpty())
            return;
        // Collected in full first, since each password is compared with the one after it.
        QVarLengthArray<QByteArray, 4> older;
        for (const ProtectedValues::Version &version : versions) {
            if (!Storable(version.password))
                return;
            older.append(Utf8Of(version.password));
        }
        const QByteArray current = entry.Utf8("Password");
        for (qsizetype index = 0; index < versions.size(); ++index) {
            const QByteArray &password = older.at(index);
            // The last version is compared with the entry's present password. With versions A, A,
            // B and the present password C, the first A is only counted, the second A and B are
            // written, each with the time of its own version.
            const QByteArray &next = index + 1 < versions.size() ? older.at(index + 1) : current;
            if (password == next) {
                ++m_leftOut.versionsWithoutPasswordChange;
                continue;
            }
            const pugi::xml_node modified = versions.at(index).times.child("LastModificationTime");
            AddValue(card, HistoryName(Utf8Of(modified)), password);
        }
    }

    // The name of an earlier password's value: its date as this program writes it. The
    // versions of a database made at once share their times, so the last one is kept.
    QByteArray HistoryName(const QByteArray &time)
    {
        // The second test covers the first call, when an empty time would equal the still empty
        // m_lastTime.
        if (time != m_lastTime || m_lastHistoryName.isEmpty()) {
            // This constructor copies the bytes, so the remembered time does not depend on the
            // storage behind `time`.
            m_lastTime = QByteArray(time.constData(), time.size());
            const QDateTime when = KdbxTime::Parse(TextFromUtf8(time));
            m_lastHistoryName = (Schema::kOldPasswordPrefix + m_dates.Text(when)).toUtf8();
        }
        return m_lastHistoryName;
    }

    void AddAttachments(pugi::xml_node card, const KdbxEntryNodes &entry)
    {
        static const QByteArray kAttachment = CardNames::kAttachment.toUtf8();
        for (const pugi::xml_node &binary : entry.binaries) {
            if (!Storable(binary.child("Key")))
                return;
            // The entry's title goes in front, which keeps equal file names of different entries
            // apart in the one folder they share.
            const QString base = SafeFileName(entry.Text("Title") + QStringLiteral(" - ")
                                              + Text(binary.child("Key")));
            QString path = m_folder + u'/' + base;
            // Entries can share a title too, so m_paths spans the whole import. The number follows
            // the complete name: "Mail - a.txt", then "Mail - a.txt (2)".
            for (int number = 2; m_paths.contains(path); ++number)
                path = m_folder + u'/' + QStringLiteral("%1 (%2)").arg(base).arg(number);
            m_paths.insert(path);
            AddValue(card, kAttachment, path.toUtf8());
            // A missing reference becomes -1, for which Binary finds nothing and returns empty
            // bytes; the card still names the file.
            const int reference = binary.child("Value").attribute("Ref").as_int(-1);
            m_result.import.attachments.append({path, Binary(reference)});
        }
    }

    void CountLeftOut(const KdbxEntryNodes &entry)
    {
        if (entry.autoType.child("Association"))
            ++m_leftOut.entriesWithAutoType;
        // An entry may have the element without an id in it, which does not count as a custom
        // icon.
        if (entry.customIcon && !Uuid(entry.customIcon).isEmpty())
            ++m_leftOut.entriesWithIcon;
    }

    void Report();

    ProtectedValues m_values;
    KdbxError m_error = KdbxError::None;
    // A reference, so the caller's list has to outlive the importer.
    const QList<QByteArray> &m_innerBinaries;
    QHash<int, QByteArray> m_metaBinaries;
    QString m_folder;
    KdbxRead m_result;
    pugi::xml_node m_cards;
    // The paths handed out so far, to keep them unique.
    QSet<QString> m_paths;
    DateTimeWriter m_dates;
    // The time last formatted by HistoryName and, below, the name made from it.
    QByteArray m_lastTime;
    QByteArray m_lastHistoryName;
    KdbxLeftOut m_leftOut;
    UnstorableKdbxText m_unstorable;
};

void Importer::Report()
{
    ImportReport &report = m_result.import.report;
    const QList<AttachmentFile> &attachments = m_result.import.attachments;
    if (!attachments.isEmpty()) {
        // The folder and the value name go in with a single arg call, so a folder called "%3" is
        // not taken for a placeholder.
        report.AddNote(QStringLiteral("%1 attachments written to the folder \"%2\" next to the "
                                      "safe; each card names its files in \"%3\" values.")
                           .arg(attachments.size())
                           .arg(m_folder, CardNames::kAttachment));
    }
    m_leftOut.AddTo(&report);
}

} // namespace

// Parses the whole text, from a copy that leaves `xml` unchanged, and looks at the name of its
// outermost element.
bool IsKeePassXml(const QByteArray &xml)
{
    pugi::xml_document document;
    return document.load_buffer(xml.constData(), size_t(xml.size()))
           && std::strcmp(document.document_element().name(), "KeePassFile") == 0;
}

// Takes `xml` by value because the parser writes into the buffer and the parsed nodes point into
// it. The parameter outlives `document`, and data() detaches it from any copy the caller still
// holds.
KdbxRead ImportKdbxXml(QByteArray xml, KdbxCrypto::InnerStream *stream,
                       const QList<QByteArray> &binaries, const QString &attachmentFolder,
                       qsizetype start)
{
    pugi::xml_document document;
    // A start past the end leaves no bytes to parse, which ends as Damaged below.
    start = std::clamp(start, qsizetype(0), xml.size());
    if (!document.load_buffer_inplace(xml.data() + start, size_t(xml.size() - start)))
        return {KdbxError::Damaged, {}, {}};
    const pugi::xml_node file = document.child("KeePassFile");
    const pugi::xml_node root = file.child("Root").child("Group");
    // Well-formed XML of another kind ends here, as does a database without a root group; text
    // that is no XML at all was refused above as Damaged.
    if (!file || !root)
        return {KdbxError::NotKdbx, {}, {}};
    return Importer(stream, binaries, attachmentFolder).Run(file, root);
}
