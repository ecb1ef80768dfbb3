/*
 * Decides whether a card or another item holds a search text, ignoring case. The constructor
 * prepares the text once, and Holds then compares it with each candidate, byte by byte where the
 * candidate is ASCII and through QString otherwise. CardMatches tries the name and description
 * through ItemMatches first, then the content of each value through ValueHolds, leaving out secret
 * values when asked to.
 */
#include "document/CardSearch.h"

#include "document/Schema.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned char AsciiLower(unsigned char character)
{
    if (character >= 'A' && character <= 'Z')
        return static_cast<unsigned char>(character - 'A' + 'a');
    return character;
}

bool IsAscii(const unsigned char *begin, const unsigned char *end)
{
    return std::all_of(begin, end, [](unsigned char character) { return character < 0x80; });
}

} // namespace

// The same rule as IsSecretValueName, for names still in UTF-8; the two must change together, or a
// value would count as secret in one place and not in the other. The keys are converted once and
// kept, as this runs for value after value during a search.
bool IsSecretValueNameUtf8(const char *name)
{
    static const QByteArray password = Schema::kPasswordValue.toUtf8();
    static const QByteArray oneTime = Schema::kOneTimePasswordValue.toUtf8();
    static const QByteArray oldPrefix = Schema::kOldPasswordPrefix.toUtf8();
    return password == name || oneTime == name
           || std::strncmp(name, oldPrefix.constData(), static_cast<size_t>(oldPrefix.size())) == 0;
}

namespace {

// Any name other than the name attribute's yields the description. A missing attribute gives an
// empty string rather than null, so callers can pass the result straight on.
const char *AttributeValue(const pugi::xml_node &node, const QString &name)
{
    static const QByteArray nameKey = Schema::kNameAttribute.toUtf8();
    static const QByteArray descriptionKey = Schema::kDescriptionAttribute.toUtf8();
    const QByteArray &key = name == Schema::kNameAttribute ? nameKey : descriptionKey;
    return node.attribute(key.constData()).value();
}

} // namespace

bool IsSecretValueName(const QString &name)
{
    return name == Schema::kPasswordValue || name.startsWith(Schema::kOldPasswordPrefix)
           || name == Schema::kOneTimePasswordValue;
}

CardSearch::CardSearch(const QString &text, SecretSearch secrets)
    : m_text(text)
    , m_secrets(secrets)
{
    const QByteArray bytes = text.toUtf8();
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.constData());
    m_asciiText = IsAscii(begin, begin + bytes.size());
    // Without an ASCII search text m_asciiLower stays empty, and Holds must check m_asciiText
    // before using it.
    if (!m_asciiText)
        return;
    m_asciiLower.reserve(bytes.size());
    for (const char character : bytes)
        m_asciiLower.append(static_cast<char>(AsciiLower(static_cast<unsigned char>(character))));
}

// Expects a search text that is not empty, since an empty one would be found in any text of at
// least one character; the callers test IsEmpty first.
bool CardSearch::Holds(const char *text) const
{
    const auto *begin = reinterpret_cast<const unsigned char *>(text);
    const auto *end = begin + std::strlen(text);
    // Letters beyond ASCII fold as Qt folds them; ASCII text is compared byte by byte.
    if (!IsAscii(begin, end))
        return QString::fromUtf8(text, end - begin).contains(m_text, Qt::CaseInsensitive);
    // A search text with characters beyond ASCII finds nothing in a text that is all ASCII.
    if (!m_asciiText)
        return false;
    const auto *needle = reinterpret_cast<const unsigned char *>(m_asciiLower.constData());
    // Only the searched text is lowered here, as the constructor has lowered the other side:
    // "MAIL" was stored as "mail" and is found in "E-Mail".
    return std::search(begin, end, needle, needle + m_asciiLower.size(),
                       [](unsigned char a, unsigned char b) { return AsciiLower(a) == b; })
           != end;
}

bool CardSearch::ValueHolds(const NodeHandle &value) const
{
    const pugi::xml_node text = value.Raw().first_child();
    // A single text or CDATA child can be searched where it lies in the document, which spares
    // building a QString for the usual value.
    const bool plain = text && !text.next_sibling()
                       && (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata);
    if (plain)
        return Holds(text.value());
    // Text split by other nodes is searched as the value list shows it: joined.
    return text && Holds(value.Text().toUtf8().constData());
}

bool CardSearch::ItemMatches(const NodeHandle &node) const
{
    if (IsEmpty() || node.IsNull())
        return false;
    const pugi::xml_node raw = node.Raw();
    return Holds(AttributeValue(raw, Schema::kNameAttribute))
           || Holds(AttributeValue(raw, Schema::kDescriptionAttribute));
}

bool CardSearch::CardMatches(const NodeHandle &card) const
{
    if (ItemMatches(card))
        return true;
    // ItemMatches also returns false for an empty search or a null card, so both are tested again
    // before the children are walked.
    if (IsEmpty() || card.IsNull())
        return false;
    for (pugi::xml_node value = card.Raw().first_child(); value; value = value.next_sibling()) {
        // Comments and loose text between the values are not values.
        if (value.type() != pugi::node_element)
            continue;
        const char *name = AttributeValue(value, Schema::kNameAttribute);
        // Skipped before the content is looked at, so a match cannot reveal what a secret holds.
        // The value's name itself is not searched in either mode.
        if (m_secrets == SecretSearch::Skipped && IsSecretValueNameUtf8(name))
            continue;
        if (ValueHolds(NodeHandle(card.Document(), value)))
            return true;
    }
    return false;
}
