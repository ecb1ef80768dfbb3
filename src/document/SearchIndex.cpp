#include "document/SearchIndex.h"

#include "document/Schema.h"

#include <QChar>
#include <QString>

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace {

// The names the index looks for, in UTF-8 as the safe holds them, converted once.
const char *NameKey()
{
    static const QByteArray key = Schema::kNameAttribute.toUtf8();
    return key.constData();
}

const char *DescriptionKey()
{
    static const QByteArray key = Schema::kDescriptionAttribute.toUtf8();
    return key.constData();
}

bool IsShown(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element && node.attribute(NameKey());
}

bool IsCardNode(const pugi::xml_node &node)
{
    static const QByteArray card = Schema::kCardElement.toUtf8();
    return card == node.name();
}

void AppendUtf8(std::string *out, char32_t code)
{
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
int SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 0;
    return lead >= 0xC0 ? 2 : 0;
}

// Appends the text folded as a search compares it, and the zero byte that ends it: every
// character as QChar folds it, ASCII letters byte by byte. A byte that starts no
// character is kept as it is.
void AppendFolded(std::string *out, const char *text)
{
    const auto *at = reinterpret_cast<const unsigned char *>(text);
    while (*at) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            out->push_back(lead >= 'A' && lead <= 'Z' ? static_cast<char>(lead - 'A' + 'a')
                                                      : static_cast<char>(lead));
            ++at;
            continue;
        }
        const int length = SequenceLength(lead);
        bool whole = length > 0;
        for (int index = 1; whole && index < length; ++index)
            whole = (at[index] & 0xC0) == 0x80;
        if (!whole) {
            out->push_back(static_cast<char>(lead));
            ++at;
            continue;
        }
        char32_t code = lead & (0x7F >> length);
        for (int index = 1; index < length; ++index)
            code = (code << 6) | (at[index] & 0x3F);
        AppendUtf8(out, QChar::toCaseFolded(code));
        at += length;
    }
    out->push_back('\0');
}

// A value's text as the value list shows it: text split by other nodes joined. A value
// without text adds nothing.
void AppendValue(std::string *out, const NodeHandle &card, const pugi::xml_node &value)
{
    const pugi::xml_node text = value.first_child();
    if (!text)
        return;
    const bool plain = !text.next_sibling()
                       && (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata);
    if (plain) {
        AppendFolded(out, text.value());
        return;
    }
    AppendFolded(out, NodeHandle(card.Document(), value).Text().toUtf8().constData());
}

void WipeAndFree(std::string *text)
{
    if (!text->empty())
        sodium_memzero(text->data(), text->size());
    std::string().swap(*text);
}

// Marks the entries whose text, between their start offsets, holds the needle.
void MarkHits(const std::string &text, const std::vector<size_t> &starts, const std::string &needle,
              std::vector<char> *marks)
{
    size_t from = 0;
    while (from < text.size()) {
        // glibc's memmem, which finds short needles many bytes at a time.
        const void *found
            = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
        if (!found)
            return;
        const auto hit = static_cast<size_t>(static_cast<const char *>(found) - text.data());
        // The last entry that starts at or before the hit; each entry is marked once.
        const auto next = std::upper_bound(starts.begin(), starts.end(), hit);
        const auto entry = static_cast<size_t>(next - starts.begin()) - 1;
        (*marks)[entry] = 1;
        from = *next;
    }
}

} // namespace

void SearchIndex::Build(const NodeHandle &cards)
{
    Clear();
    m_built = true;
    // The levels still to read, without recursion however deep the categories go.
    struct Level
    {
        pugi::xml_node next;
        int parent;
        int lastChild;
    };
    std::vector<Level> levels;
    if (!cards.IsNull())
        levels.push_back({cards.Raw().first_child(), -1, -1});
    while (!levels.empty()) {
        Level &level = levels.back();
        pugi::xml_node node = level.next;
        while (node && !IsShown(node))
            node = node.next_sibling();
        if (!node) {
            levels.pop_back();
            continue;
        }
        level.next = node.next_sibling();
        const int index = static_cast<int>(m_entries.size());
        if (level.lastChild >= 0)
            m_entries[static_cast<size_t>(level.lastChild)].nextSibling = index;
        else if (level.parent >= 0)
            m_entries[static_cast<size_t>(level.parent)].firstChild = index;
        level.lastChild = index;
        const bool isCard = IsCardNode(node);
        m_entries.push_back({NodeHandle(cards.Document(), node), level.parent, -1, -1, isCard});
        m_textStart.push_back(m_text.size());
        AppendFolded(&m_text, node.attribute(NameKey()).value());
        AppendFolded(&m_text, node.attribute(DescriptionKey()).value());
        if (isCard)
            AddCard(node);
        else
            levels.push_back({node.first_child(), index, -1});
    }
    m_textStart.push_back(m_text.size());
}

void SearchIndex::AddCard(const pugi::xml_node &card)
{
    const NodeHandle &handle = m_entries.back().node;
    for (pugi::xml_node value = card.first_child(); value; value = value.next_sibling()) {
        if (value.type() == pugi::node_element
            && !IsSecretValueNameUtf8(value.attribute(NameKey()).value()))
            AppendValue(&m_text, handle, value);
    }
}

void SearchIndex::BuildSecrets()
{
    m_secretsBuilt = true;
    for (const Entry &entry : m_entries) {
        m_secretStart.push_back(m_secrets.size());
        if (!entry.isCard)
            continue;
        for (pugi::xml_node value = entry.node.Raw().first_child(); value;
             value = value.next_sibling()) {
            if (value.type() == pugi::node_element
                && IsSecretValueNameUtf8(value.attribute(NameKey()).value()))
                AppendValue(&m_secrets, entry.node, value);
        }
    }
    m_secretStart.push_back(m_secrets.size());
}

void SearchIndex::Clear()
{
    WipeAndFree(&m_text);
    WipeAndFree(&m_secrets);
    m_entries.clear();
    m_textStart.clear();
    m_secretStart.clear();
    m_built = false;
    m_secretsBuilt = false;
}

std::vector<char> SearchIndex::OwnMatches(const CardSearch &search)
{
    std::vector<char> marks(m_entries.size(), 0);
    const QByteArray text = search.Text().toUtf8();
    // A zero byte ends each text, so a needle holding one is in none.
    if (text.isEmpty() || text.contains('\0'))
        return marks;
    std::string needle;
    AppendFolded(&needle, text.constData());
    needle.pop_back();
    MarkHits(m_text, m_textStart, needle, &marks);
    if (search.Secrets() == SecretSearch::Skipped)
        return marks;
    if (!m_secretsBuilt)
        BuildSecrets();
    MarkHits(m_secrets, m_secretStart, needle, &marks);
    return marks;
}
