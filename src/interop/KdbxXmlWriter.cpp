// Writing groups and entries as the XML of a KDBX 4 database.
#include "interop/KdbxXml.h"

#include "interop/KdbxTime.h"

#include <pugixml.hpp>

#include <sstream>

namespace {

// KeePass's picture of a folder, for the groups.
constexpr int kFolderIcon = 48;

// The UTF-8 bytes are a temporary that dies at the end of the statement, which is enough because
// pugixml copies the string into the document.
void AddText(pugi::xml_node parent, const char *name, const QString &text)
{
    parent.append_child(name).text().set(text.toUtf8().constData());
}

QString NewUuid(const QByteArray &uuid)
{
    // A UUID of exactly 16 bytes is kept. Any other length, an empty one included, is replaced by
    // random bytes, so writing the same data twice then gives different UUIDs. Either way the text
    // is 24 Base64 characters.
    const QByteArray bytes = uuid.size() == 16 ? uuid : KdbxCrypto::RandomBytes(16);
    return QString::fromLatin1(bytes.toBase64());
}

// Builds the tree depth first, appending each node at the end, so the order of the calls is the
// order of the document. That matters because a KDBX reader unhides protected values with one
// running key stream, in document order. The stream's position and the list of binaries carry over
// between calls, so one writer serves one document.
class XmlWriter
{
public:
    explicit XmlWriter(KdbxCrypto::InnerStream *stream)
        : m_stream(stream)
    {}

    void WriteGroup(pugi::xml_node parent, const KdbxGroup &group)
    {
        pugi::xml_node node = parent.append_child("Group");
        AddText(node, "UUID", NewUuid(group.uuid));
        AddText(node, "Name", group.name);
        AddText(node, "Notes", group.notes);
        AddText(node, "IconID", QString::number(kFolderIcon));
        // Invalid dates stand for "now" in WriteTimes, so a group gets the time of writing and
        // does not expire.
        WriteTimes(node, QDateTime(), false, QDateTime());
        AddText(node, "IsExpanded", QStringLiteral("True"));
        for (const KdbxEntry &entry : group.entries)
            WriteEntry(node, entry);
        for (const KdbxGroup &child : group.groups)
            WriteGroup(node, child);
    }

    // Complete once WriteGroup has returned for the root. A binary's place in the list is the
    // number that its Ref attributes use, so the order must be kept.
    QList<QByteArray> Binaries() const { return m_binaries; }

private:
    void WriteTimes(pugi::xml_node parent, const QDateTime &modified, bool expires,
                    const QDateTime &expiry)
    {
        // Read once, so that all dates that fall back to it agree.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString changed = KdbxTime::Write(modified.isValid() ? modified : now);
        pugi::xml_node times = parent.append_child("Times");
        AddText(times, "CreationTime", changed);
        AddText(times, "LastModificationTime", changed);
        AddText(times, "LastAccessTime", changed);
        // The element is written even when nothing expires; the Expires flag below tells whether
        // the date counts.
        AddText(times, "ExpiryTime", KdbxTime::Write(expiry.isValid() ? expiry : now));
        AddText(times, "Expires", expires ? QStringLiteral("True") : QStringLiteral("False"));
        AddText(times, "UsageCount", QStringLiteral("0"));
        AddText(times, "LocationChanged", changed);
    }

    void WriteField(pugi::xml_node parent, const KdbxField &field)
    {
        pugi::xml_node node = parent.append_child("String");
        AddText(node, "Key", field.key);
        pugi::xml_node value = node.append_child("Value");
        // Without a stream a protected value is written as plain text and without the Protected
        // attribute, so a reader does not try to unhide it.
        if (!field.protect || !m_stream) {
            value.text().set(field.value.toUtf8().constData());
            return;
        }
        value.append_attribute("Protected") = "True";
        // Applied once per protected value and at the moment its element is added. An extra,
        // missing or reordered call would shift the key stream for the values after it. Base64 is
        // needed because the hidden bytes are not valid XML text.
        const QByteArray hidden = m_stream->Apply(field.value.toUtf8());
        value.text().set(hidden.toBase64().constData());
    }

    void WriteEntry(pugi::xml_node parent, const KdbxEntry &entry, bool inHistory = false)
    {
        pugi::xml_node node = parent.append_child("Entry");
        AddText(node, "UUID", NewUuid(entry.uuid));
        AddText(node, "IconID", QStringLiteral("0"));
        AddText(node, "Tags", entry.tags);
        WriteTimes(node, entry.modificationTime, entry.expires, entry.expiryTime);
        for (const KdbxField &field : entry.fields)
            WriteField(node, field);
        for (const KdbxAttachment &attachment : entry.attachments) {
            pugi::xml_node binary = node.append_child("Binary");
            AddText(binary, "Key", attachment.name);
            // The size before the append is the index the data is about to get: the first
            // attachment of the document gets 0, the next 1. Equal data is not merged, so a file
            // attached to two entries is stored twice.
            binary.append_child("Value").append_attribute("Ref") = int(m_binaries.size());
            m_binaries.append(attachment.data);
        }
        // An older state gets no History of its own, which ends the recursion after one level.
        if (inHistory)
            return;
        pugi::xml_node history = node.append_child("History");
        for (const KdbxEntry &older : entry.history)
            WriteEntry(history, older, true);
    }

    KdbxCrypto::InnerStream *m_stream;
    QList<QByteArray> m_binaries;
};

} // namespace

KdbxXmlWritten WriteKdbxXml(const KdbxDatabase &database, KdbxCrypto::InnerStream *stream)
{
    pugi::xml_document document;
    // With a declaration node in the tree pugixml does not put its own default one in front.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    declaration.append_attribute("standalone") = "yes";
    pugi::xml_node file = document.append_child("KeePassFile");
    pugi::xml_node meta = file.append_child("Meta");
    AddText(meta, "Generator", QStringLiteral("Coffrel"));
    AddText(meta, "DatabaseName", database.name);
    // These flags are fixed. Which values are hidden in this XML is decided by the protect flag of
    // each field, in WriteField.
    pugi::xml_node protection = meta.append_child("MemoryProtection");
    AddText(protection, "ProtectTitle", QStringLiteral("False"));
    AddText(protection, "ProtectUserName", QStringLiteral("False"));
    AddText(protection, "ProtectPassword", QStringLiteral("True"));
    AddText(protection, "ProtectURL", QStringLiteral("False"));
    AddText(protection, "ProtectNotes", QStringLiteral("False"));
    AddText(meta, "RecycleBinEnabled", QStringLiteral("False"));
    pugi::xml_node root = file.append_child("Root");
    XmlWriter writer(stream);
    writer.WriteGroup(root, database.root);
    root.append_child("DeletedObjects");
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();
    return {QByteArray(text.data(), qsizetype(text.size())), writer.Binaries()};
}
