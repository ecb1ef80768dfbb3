// Reading the XML of a KeePass database into groups and entries.
#include "interop/KdbxXml.h"

#include "document/DocumentLimits.h"
#include "document/ExactUtf8.h"
#include "interop/Gzip.h"
#include "interop/KdbxTime.h"

#include <QHash>

#include <cstring>

#include <pugixml.hpp>

namespace {

QString Text(const pugi::xml_node &node)
{
    return TextFromUtf8(node.child_value());
}

bool IsTrue(const pugi::xml_node &node)
{
    return QByteArray(node.child_value()).trimmed().compare("true", Qt::CaseInsensitive) == 0;
}

QByteArray Uuid(const pugi::xml_node &node)
{
    return QByteArray::fromBase64(QByteArray(node.child_value()).trimmed());
}

// The value of a base64 digit; -1 for any other character, which is passed over.
int Base64Digit(char character)
{
    if (character >= 'A' && character <= 'Z')
        return character - 'A';
    if (character >= 'a' && character <= 'z')
        return character - 'a' + 26;
    if (character >= '0' && character <= '9')
        return character - '0' + 52;
    if (character == '+')
        return 62;
    if (character == '/')
        return 63;
    // Padding, blanks and line breaks all end here, so the decoder needs no case for them.
    return -1;
}

// Decodes the base64 text where it lies (the bytes are shorter than their digits) and
// returns how many bytes it made.
qsizetype DecodeBase64InPlace(char *text)
{
    // Four digits make at most three bytes, so writing cannot overtake reading. The result is not
    // terminated: the caller has to put the NUL at the returned size.
    qsizetype size = 0;
    unsigned bits = 0;
    int count = 0;
    for (const char *digit = text; *digit; ++digit) {
        const int value = Base64Digit(*digit);
        if (value < 0)
            continue;
        // Digits gather in `bits` until there are eight to take off the top. For "TWFu", T (19)
        // and W (22) make 1238 in 12 bits; shifted right by 4 that is 77, "M", and the low 4 bits,
        // 6, stay for the next digit. F and u then give "a" and "n".
        bits = (bits << 6) | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            text[size++] = char((bits >> count) & 0xFF);
            bits &= (1U << count) - 1;
        }
    }
    // Fewer than eight bits left over are dropped: "TQ==" holds twelve, which make the one byte
    // "M".
    return size;
}

// Writes the value's text anew when it is not one piece of text that can be revealed
// where it lies.
pugi::xml_node TextPiece(pugi::xml_node value)
{
    // An element with no child, a CDATA section or several pieces fails this test and gets a fresh
    // text node below.
    pugi::xml_node text = value.first_child();
    if (text.type() == pugi::node_pcdata && !text.next_sibling())
        return text;
    // Copied first, because removing the children takes their text with them.
    const std::string hidden = value.child_value();
    while (value.first_child())
        value.remove_child(value.first_child());
    text = value.append_child(pugi::node_pcdata);
    text.set_value(hidden.c_str());
    return text;
}

} // namespace

// Revealed in place: a database holds tens of thousands of these.
bool RevealProtectedValues(pugi::xml_node root, KdbxCrypto::InnerStream *stream)
{
    // Walks the tree in document order, without recursion. The order is a rule: the stream's bytes
    // are used up value by value, so skipping a protected value, or visiting two in the wrong
    // order, would garble the ones after it. That is why history versions and recycled entries are
    // revealed too.
    pugi::xml_node node = root;
    while (node) {
        if (std::strcmp(node.name(), "Value") == 0 && node.attribute("Protected").as_bool()) {
            // The first protected value already ends the walk here, so nothing has been changed
            // when this returns false.
            if (!stream)
                return false;
            // The text's bytes are the parsed buffer's or the document's own, never a
            // constant, unless the text is empty.
            char *bytes = const_cast<char *>(TextPiece(node).value());
            if (*bytes) {
                const qsizetype size = DecodeBase64InPlace(bytes);
                stream->ApplyInPlace(bytes, size);
                // There are fewer bytes than there were digits, so the new end lies within the old
                // text.
                bytes[size] = '\0';
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // At the end of a branch, climbs to the nearest ancestor with a next sibling. Stopping at
        // `root` keeps the walk from going on into the siblings of `root`.
        while (node && !node.next_sibling() && node != root)
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return true;
}

namespace {

// Copies the parsed XML into a KdbxDatabase. ReadMeta() must run before ReadGroup(), because an
// entry's attachments are looked up while the entry is read. The Recycle Bin stays an ordinary
// group here, with only its id noted in the database.
class XmlReader
{
public:
    XmlReader(const QList<QByteArray> &binaries)
        : m_innerBinaries(binaries)
    {}

    void ReadMeta(const pugi::xml_node &meta, KdbxDatabase *database)
    {
        database->name = Text(meta.child("DatabaseName"));
        if (IsTrue(meta.child("RecycleBinEnabled")))
            database->recycleBinUuid = Uuid(meta.child("RecycleBinUUID"));
        for (const pugi::xml_node &icon : meta.child("CustomIcons").children("Icon")) {
            Q_UNUSED(icon);
            ++database->customIcons;
        }
        for (const pugi::xml_node &binary : meta.child("Binaries").children("Binary"))
            ReadMetaBinary(binary);
    }

    KdbxError ReadGroup(const pugi::xml_node &node, int depth, KdbxGroup *group)
    {
        // The root is depth 0 and the limit itself is allowed. On an error the groups read so far
        // stay in `group`.
        if (depth > kDeepestNesting)
            return KdbxError::TooDeep;
        group->uuid = Uuid(node.child("UUID"));
        group->name = Text(node.child("Name"));
        group->notes = Text(node.child("Notes"));
        for (const pugi::xml_node &child : node.children()) {
            if (std::strcmp(child.name(), "Entry") == 0) {
                group->entries.append(ReadEntry(child));
            } else if (std::strcmp(child.name(), "Group") == 0) {
                // Appended empty and then filled in place, which spares copying a finished
                // subtree. The pointer to it stays valid because the nested call appends only to
                // the new group's own lists.
                group->groups.append(KdbxGroup());
                const KdbxError error = ReadGroup(child, depth + 1, &group->groups.back());
                if (error != KdbxError::None)
                    return error;
            }
        }
        return KdbxError::None;
    }

private:
    void ReadMetaBinary(const pugi::xml_node &binary)
    {
        QByteArray data = QByteArray::fromBase64(QByteArray(binary.child_value()));
        // Data that fails to unpack is stored as empty under its id.
        if (binary.attribute("Compressed").as_bool())
            data = Gzip::Unpack(data).value_or(QByteArray());
        m_metaBinaries.insert(binary.attribute("ID").as_int(), data);
    }

    QByteArray Binary(int reference) const
    {
        if (m_metaBinaries.contains(reference))
            return m_metaBinaries.value(reference);
        return m_innerBinaries.value(reference);
    }

    // One walk over the entry's children: a database holds tens of thousands of entries.
    // Of an element that should appear once, the first counts.
    KdbxEntry ReadEntry(const pugi::xml_node &node) const
    {
        KdbxEntry entry;
        EntryParts parts;
        for (const pugi::xml_node &child : node.children()) {
            const char *name = child.name();
            if (std::strcmp(name, "String") == 0)
                ReadField(child, &entry);
            else if (std::strcmp(name, "Binary") == 0)
                ReadAttachment(child, &entry);
            else
                parts.Take(name, child);
        }
        entry.uuid = Uuid(parts.uuid);
        entry.tags = Text(parts.tags);
        ReadTimes(parts.times, &entry);
        entry.hasCustomIcon = !Uuid(parts.customIcon).isEmpty();
        for (const pugi::xml_node &association : parts.autoType.children("Association")) {
            Q_UNUSED(association);
            ++entry.autoTypeAssociations;
        }
        // Versions are entries themselves, so the same function reads them, with their fields,
        // times and attachments.
        for (const pugi::xml_node &older : parts.history.children("Entry"))
            entry.history.append(ReadEntry(older));
        return entry;
    }

    // The elements of an entry that appear once.
    struct EntryParts
    {
        pugi::xml_node uuid, tags, times, customIcon, autoType, history;

        void Take(const char *name, const pugi::xml_node &child)
        {
            pugi::xml_node *slot = nullptr;
            if (std::strcmp(name, "UUID") == 0)
                slot = &uuid;
            else if (std::strcmp(name, "Tags") == 0)
                slot = &tags;
            else if (std::strcmp(name, "Times") == 0)
                slot = &times;
            else if (std::strcmp(name, "CustomIconUUID") == 0)
                slot = &customIcon;
            else if (std::strcmp(name, "AutoType") == 0)
                slot = &autoType;
            else if (std::strcmp(name, "History") == 0)
                slot = &history;
            if (slot && !*slot)
                *slot = child;
        }
    };

    static void ReadTimes(const pugi::xml_node &times, KdbxEntry *entry)
    {
        entry->modificationTime = KdbxTime::Parse(Text(times.child("LastModificationTime")));
        entry->expires = IsTrue(times.child("Expires"));
        // Read whether or not the entry expires, so the time means something only together with
        // `expires`.
        entry->expiryTime = KdbxTime::Parse(Text(times.child("ExpiryTime")));
    }

    static void ReadField(const pugi::xml_node &field, KdbxEntry *entry)
    {
        // The flag kept with a field comes from "ProtectInMemory"; "Protected" only marks values
        // for RevealProtectedValues. Fields with equal keys are all kept, in file order.
        const pugi::xml_node value = field.child("Value");
        entry->fields.append(
            {Text(field.child("Key")), Text(value), value.attribute("ProtectInMemory").as_bool()});
    }

    void ReadAttachment(const pugi::xml_node &binary, KdbxEntry *entry) const
    {
        const int reference = binary.child("Value").attribute("Ref").as_int(-1);
        entry->attachments.append({Text(binary.child("Key")), Binary(reference)});
    }

    const QList<QByteArray> &m_innerBinaries;
    QHash<int, QByteArray> m_metaBinaries;
};

} // namespace

bool IsKeePassXml(const QByteArray &xml)
{
    // load_buffer() parses a copy of its own, so the caller's text stays as it was. Text that does
    // not parse gives false.
    pugi::xml_document document;
    return document.load_buffer(xml.constData(), xml.size())
           && document.document_element().name() == std::string("KeePassFile");
}

KdbxXmlRead ReadKdbxXml(QByteArray xml, KdbxCrypto::InnerStream *stream,
                        const QList<QByteArray> &binaries)
{
    pugi::xml_document document;
    if (!document.load_buffer_inplace(xml.data(), size_t(xml.size())))
        return {KdbxError::Damaged, {}};
    const pugi::xml_node file = document.child("KeePassFile");
    const pugi::xml_node root = file.child("Root").child("Group");
    if (!file || !root)
        return {KdbxError::NotKdbx, {}};
    // Must come before any text is read, or protected values would enter the database as base64.
    if (!RevealProtectedValues(file, stream))
        return {KdbxError::Damaged, {}};
    KdbxXmlRead read;
    XmlReader reader(binaries);
    reader.ReadMeta(file.child("Meta"), &read.database);
    // The error travels in `read` beside whatever was read up to that point, so a caller has to
    // check it before using the database.
    read.error = reader.ReadGroup(root, 0, &read.database.root);
    for (const pugi::xml_node &deleted : file.child("Root").child("DeletedObjects").children()) {
        Q_UNUSED(deleted);
        ++read.database.deletedObjects;
    }
    return read;
}
