/*
 * Finds the parts of an entry in the parsed XML and turns its protected values into plain text in
 * place. The KdbxEntryNodes constructor walks the children in document order and passes field
 * values, attachments and history through ProtectedValues, which decodes the base64 and applies
 * the shared stream. One keystream runs through these values, so one that is skipped, taken out of
 * order or revealed twice garbles those after it. The nodes kept here point into the pugixml
 * document, which must outlive them.
 */
#include "interop/KdbxEntryNodes.h"

#include "document/DocumentLimits.h"

#include <QUrl>
#include <QUrlQuery>

#include <cstring>

namespace {

bool IsNamed(const pugi::xml_node &node, const char *name)
{
    return std::strcmp(node.name(), name) == 0;
}

bool IsNamed(const pugi::xml_attribute &attribute, const char *name)
{
    return std::strcmp(attribute.name(), name) == 0;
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
    return -1;
}

// Decodes the base64 text where it lies (the bytes are shorter than their digits) and
// returns how many bytes it made.
qsizetype DecodeBase64InPlace(char *text)
{
    qsizetype size = 0;
    unsigned bits = 0;
    int count = 0;
    for (const char *digit = text; *digit; ++digit) {
        const int value = Base64Digit(*digit);
        if (value < 0)
            continue;
        // Six bits come in per digit and a byte goes out once eight are there. For "TWFu", T (19)
        // and W (22) make 1238 in 12 bits: the top eight give 77, "M", and the low four, 6, wait
        // for the next digit.
        bits = (bits << 6) | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            // After n digits at most 6n/8 bytes are written, so the write never overtakes the
            // digit being read.
            text[size++] = char((bits >> count) & 0xFF);
            bits &= (1U << count) - 1;
        }
    }
    return size;
}

// The value's one piece of text, written anew when the value holds more than that.
pugi::xml_node TextPiece(pugi::xml_node value)
{
    pugi::xml_node text = value.first_child();
    if (text.type() == pugi::node_pcdata && !text.next_sibling())
        return text;
    // Copied first, because the text belongs to nodes that the loop below removes.
    const std::string hidden = value.child_value();
    while (value.first_child())
        value.remove_child(value.first_child());
    text = value.append_child(pugi::node_pcdata);
    text.set_value(hidden.c_str());
    return text;
}

} // namespace

KdbxStringNodes::KdbxStringNodes(const pugi::xml_node &string)
{
    for (const pugi::xml_node &child : string.children()) {
        // A second "Key" or "Value" matches neither branch and is passed over.
        if (!key && IsNamed(child, "Key"))
            key = child;
        else if (!value && IsNamed(child, "Value"))
            value = child;
    }
}

void ProtectedValues::Reveal(pugi::xml_node value)
{
    const pugi::xml_attribute first = value.first_attribute();
    // The first attribute is tried before the search by name, which spares the search in the usual
    // case.
    const pugi::xml_attribute flag
        = first && IsNamed(first, "Protected") ? first : value.attribute("Protected");
    // A null value node ends here too, since a missing attribute reads as false. Plain values
    // therefore need no stream.
    if (!flag.as_bool())
        return;
    if (!m_stream) {
        m_error = KdbxError::Damaged;
        return;
    }
    // The text's bytes are the parsed buffer's or the document's own, never a constant,
    // unless the text is empty.
    char *bytes = const_cast<char *>(TextPiece(value).value());
    // An empty value uses none of the keystream, and its text may be a constant that must not be
    // written to.
    if (!*bytes)
        return;
    const qsizetype size = DecodeBase64InPlace(bytes);
    m_stream->ApplyInPlace(bytes, size);
    // The decoded bytes are fewer than their digits, so the new end falls within the old text, and
    // readers of the node see just the plain value.
    bytes[size] = '\0';
}

void ProtectedValues::RevealEntry(const pugi::xml_node &entry, int depth, Version *version)
{
    // Stops the recursion before a history nested in histories can exhaust the stack; the caller
    // learns of it from Error().
    if (depth > kDeepestNesting) {
        m_error = KdbxError::TooDeep;
        return;
    }
    for (const pugi::xml_node &child : entry.children()) {
        if (IsNamed(child, "String")) {
            const KdbxStringNodes string(child);
            Reveal(string.value);
            if (version && !version->password && Utf8Of(string.key) == "Password")
                version->password = string.value;
        } else if (IsNamed(child, "Binary")) {
            Reveal(child.child("Value"));
        } else if (IsNamed(child, "History")) {
            for (const pugi::xml_node &older : child.children("Entry"))
                RevealEntry(older, depth + 1);
        } else if (version && !version->times && IsNamed(child, "Times")) {
            version->times = child;
        }
    }
}

KdbxEntryNodes::KdbxEntryNodes(const pugi::xml_node &entry, ProtectedValues *values)
{
    for (const pugi::xml_node &child : entry.children()) {
        if (IsNamed(child, "String")) {
            const KdbxStringNodes string(child);
            values->Reveal(string.value);
            strings.append({Utf8Of(string.key), string.value, string.key});
        } else if (IsNamed(child, "Binary")) {
            values->Reveal(child.child("Value"));
            binaries.append(child);
        } else if (IsNamed(child, "History")) {
            // Asked before TakeOnce fills the slot below. Later histories are still revealed, for
            // the keystream's sake, but add no versions.
            const bool first = !history;
            for (const pugi::xml_node &older : child.children("Entry")) {
                ProtectedValues::Version version;
                values->RevealEntry(older, 1, first ? &version : nullptr);
                if (first)
                    versions.append(version);
            }
            TakeOnce(child);
        } else {
            TakeOnce(child);
        }
    }
}

pugi::xml_node KdbxEntryNodes::Value(const char *key) const
{
    for (const String &string : strings) {
        if (string.key == key)
            return string.value;
    }
    return {};
}

void KdbxEntryNodes::TakeOnce(const pugi::xml_node &child)
{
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
    // Unknown elements leave the slot null, and a filled slot keeps its first element.
    if (slot && !*slot)
        *slot = child;
}

// The otpauth:// URI of KeePassXC's older "TOTP Seed" and "TOTP Settings" fields.
QString KdbxEntryNodes::OtpUriFromSeed() const
{
    // "30;6" gives a period of 30 and 6 digits. With the field missing, the split yields one empty
    // string and value(1) an empty default, so 30 and 6 are filled in below.
    const QStringList settings = Text("TOTP Settings").split(u';');
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("secret"), Text("TOTP Seed").remove(u' '));
    const QString period = settings.value(0);
    const QString digits = settings.value(1);
    query.addQueryItem(QStringLiteral("period"), period.isEmpty() ? QStringLiteral("30") : period);
    // "30;S" stands for Steam codes: five digits, with the encoder named in the URI.
    if (digits == QLatin1String("S")) {
        query.addQueryItem(QStringLiteral("digits"), QStringLiteral("5"));
        query.addQueryItem(QStringLiteral("encoder"), QStringLiteral("steam"));
    } else {
        query.addQueryItem(QStringLiteral("digits"),
                           digits.isEmpty() ? QStringLiteral("6") : digits);
    }
    QUrl uri(QStringLiteral("otpauth://totp/"));
    uri.setPath(u'/' + Text("Title"));
    uri.setQuery(query);
    return uri.toString(QUrl::FullyEncoded);
}
