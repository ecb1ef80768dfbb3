#pragma once

#include "document/ExactUtf8.h"
#include "interop/KdbxCrypto.h"
#include "interop/KdbxError.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <pugixml.hpp>

// The text of an element as a safe holds it: the bytes as they stand when they are UTF-8,
// else the text Qt reads from them (invalid bytes as U+FFFD). The bytes stay the parsed
// XML's: nothing is copied.
[[nodiscard]] inline QByteArray Utf8Of(const pugi::xml_node &node)
{
    const char *text = node.child_value();
    const QByteArrayView view(text);
    if (view.isValidUtf8())
        return QByteArray::fromRawData(text, view.size());
    return TextFromUtf8(view).toUtf8();
}

[[nodiscard]] inline QString TextOf(const pugi::xml_node &node)
{
    return TextFromUtf8(node.child_value());
}

// A field's key and value: its first "Key" and "Value" elements.
struct KdbxStringNodes
{
    pugi::xml_node key;
    pugi::xml_node value;
    explicit KdbxStringNodes(const pugi::xml_node &string);
};

// Reveals the protected values of a database's entries where they lie, in the order the
// stream hid them: the order of the XML.
class ProtectedValues
{
public:
    // No stream for an XML export, whose values are plain.
    explicit ProtectedValues(KdbxCrypto::InnerStream *stream)
        : m_stream(stream)
    {}

    // An earlier version of an entry: its first "Password" field's value and its times.
    struct Version
    {
        pugi::xml_node password;
        pugi::xml_node times;
    };

    // Reveals the entry's protected fields and those of its history, in their order, and
    // says where its password and times are when `version` is given.
    void RevealEntry(const pugi::xml_node &entry, int depth, Version *version = nullptr);
    // Reveals the text of a field's value when it is protected.
    void Reveal(pugi::xml_node value);
    // Damaged when a value is protected and there is no stream; too deep when histories
    // hold histories beyond any nesting a safe allows.
    [[nodiscard]] KdbxError Error() const { return m_error; }

private:
    KdbxCrypto::InnerStream *m_stream;
    KdbxError m_error = KdbxError::None;
};

// An entry's elements, its protected values revealed: the string fields in their order,
// the attachments, and the elements that appear once (of those, the first counts).
struct KdbxEntryNodes
{
    struct String
    {
        QByteArray key;
        pugi::xml_node value;
        pugi::xml_node keyElement;
    };
    QVarLengthArray<String, 16> strings;
    QVarLengthArray<pugi::xml_node, 2> binaries;
    QVarLengthArray<ProtectedValues::Version, 4> versions; // of the first history, oldest first
    pugi::xml_node tags, times, customIcon, autoType, history;

    KdbxEntryNodes(const pugi::xml_node &entry, ProtectedValues *values);

    // The value of the first field of that key; a null node when there is none.
    [[nodiscard]] pugi::xml_node Value(const char *key) const;
    [[nodiscard]] QByteArray Utf8(const char *key) const { return Utf8Of(Value(key)); }
    [[nodiscard]] QString Text(const char *key) const { return TextOf(Value(key)); }
    // The otpauth:// URI of KeePassXC's older "TOTP Seed" and "TOTP Settings" fields.
    [[nodiscard]] QString OtpUriFromSeed() const;

private:
    void TakeOnce(const pugi::xml_node &child);
};
