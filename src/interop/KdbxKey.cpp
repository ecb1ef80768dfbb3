/*
 * Builds the composite key from a password and a key file. The constructor hashes the password,
 * AddKeyFile reduces the file to its key bytes by trying the formats from the most specific to the
 * least, and Composite hashes both parts together.
 */
#include "interop/KdbxKey.h"

#include "interop/KdbxCrypto.h"

#include <pugixml.hpp>

#include <optional>

namespace {

constexpr int kKeySize = 32;

bool IsHex(const QByteArray &text)
{
    for (const char character : text) {
        if (!std::isxdigit(static_cast<unsigned char>(character)))
            return false;
    }
    return true;
}

// The key of an XML key file; nullopt when the file is no XML key file at all, an empty
// key when it is one but damaged.
std::optional<QByteArray> XmlKeyFileKey(const QByteArray &contents)
{
    pugi::xml_document document;
    if (!document.load_buffer(contents.constData(), contents.size()))
        return std::nullopt;
    const pugi::xml_node keyFile = document.child("KeyFile");
    const pugi::xml_node data = keyFile.child("Key").child("Data");
    if (!keyFile || !data)
        return std::nullopt;
    const QByteArray version = QByteArray(keyFile.child("Meta").child_value("Version")).trimmed();
    // Line breaks and indentation inside the element become single spaces, which the hex branch
    // below then removes.
    QByteArray text = QByteArray(data.child_value()).simplified();
    if (!version.startsWith("2.")) {
        const QByteArray key = QByteArray::fromBase64(text);
        return key.size() == kKeySize ? key : QByteArray();
    }
    text.replace(' ', "");
    if (text.size() != 2 * kKeySize || !IsHex(text))
        return QByteArray();
    const QByteArray key = QByteArray::fromHex(text);
    const QByteArray check = QByteArray::fromHex(data.attribute("Hash").value());
    // Only as many bytes of the digest are compared as the Hash attribute holds: 8 hex digits
    // check the first 4 bytes. Without the attribute the key is taken unchecked.
    if (!check.isEmpty() && KdbxCrypto::Sha256(key).left(check.size()) != check)
        return QByteArray();
    return key;
}

} // namespace

KdbxKey::KdbxKey(const QString &password)
    : m_password(KdbxCrypto::Sha256(password.toUtf8()))
{}

bool KdbxKey::AddKeyFile(const QByteArray &contents)
{
    // XML comes first, so a damaged XML key file is reported instead of being hashed as an
    // ordinary file, which would yield a wrong key without a word.
    if (const std::optional<QByteArray> xml = XmlKeyFileKey(contents)) {
        m_keyFile = *xml;
        return !m_keyFile.isEmpty();
    }
    if (contents.size() == kKeySize) {
        m_keyFile = contents;
        return true;
    }
    if (contents.size() == 2 * kKeySize && IsHex(contents)) {
        m_keyFile = QByteArray::fromHex(contents);
        return true;
    }
    m_keyFile = KdbxCrypto::Sha256(contents);
    return true;
}

QByteArray KdbxKey::Composite() const
{
    // The password's digest must come first. A missing part adds no bytes, so with a key file
    // alone this is the digest of its 32 bytes.
    return KdbxCrypto::Sha256(m_password + m_keyFile);
}
