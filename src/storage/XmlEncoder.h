#pragma once

#include "security/SecretMemory.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

// The conversion of XML text in UTF-8 to a single-byte code page, behind CodePage.h.
namespace XmlEncoding {

// The byte of every character of the Basic Multilingual Plane a code page holds above
// ASCII; 0 where it holds none.
using ReverseMap = std::array<unsigned char, 0x10000>;

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Where the encoder stands in the XML text; it decides whether a character reference may
// stand for a character the code page lacks.
enum class Markup { Text, Tag, DoubleQuoted, SingleQuoted, CData, Comment, Instruction };
inline constexpr int kMarkupCount = 7;

// Reads one code point from UTF-8; a byte that starts no valid sequence reads as the
// replacement character and is skipped alone.
inline char32_t NextCodePoint(const unsigned char *&unit, const unsigned char *end)
{
    const unsigned char first = *unit++;
    if (first < 0x80)
        return first;
    const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || end - unit < length - 1)
        return kReplacementCharacter;
    char32_t point = first & (0x7F >> length);
    for (int index = 0; index < length - 1; ++index) {
        if ((unit[index] & 0xC0) != 0x80)
            return kReplacementCharacter;
        point = (point << 6) | (unit[index] & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return kReplacementCharacter;
    unit += length - 1;
    return point;
}

// For each markup state, the ASCII characters that cannot end it, copied as they are; the
// upper half is false, so a UTF-8 byte needs one look-up.
using PlainAscii = std::array<bool, 256>;

constexpr PlainAscii PlainExcept(std::initializer_list<char> stops)
{
    PlainAscii plain{};
    for (int unit = 0; unit < 128; ++unit)
        plain[unit] = true;
    for (const char stop : stops)
        plain[stop] = false;
    return plain;
}

inline constexpr std::array<PlainAscii, kMarkupCount> kPlainAscii = {
    PlainExcept({'<'}), PlainExcept({'"', '\'', '>'}),
    PlainExcept({'"'}), PlainExcept({'\''}),
    PlainExcept({']'}), PlainExcept({'-'}),
    PlainExcept({'?'}),
};

// Whether none of the eight UTF-8 bytes is the stop character or above ASCII.
inline bool IsPlainWord(const unsigned char *bytes, char stop)
{
    constexpr quint64 kLow = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    const quint64 stops = word ^ (kLow * static_cast<unsigned char>(stop));
    return ((word & kHigh) | ((stops - kLow) & ~stops & kHigh)) == 0;
}

// Converts XML text in UTF-8 to the code page, following the markup so that a
// character the page lacks becomes a reference only where XML reads references back.
//
// The output always has room for one byte per input unit still to come, which is all that
// ASCII and the page's own characters need; only a reference has to make more.
class XmlEncoder
{
public:
    using Unit = unsigned char;

    XmlEncoder(const Unit *begin, const Unit *end, const ReverseMap &map)
        : m_unit(begin)
        , m_end(end)
        , m_map(map)
    {
        m_bytes.resize(end - begin);
        m_data = m_bytes.data();
    }

    std::optional<QByteArray> Run()
    {
        while (m_unit != m_end) {
            CopyPlainAscii();
            if (m_unit == m_end)
                break;
            const unsigned unit = *m_unit;
            if (unit < 0x80) {
                ++m_unit;
                PutMarkupCharacter(char(unit));
                continue;
            }
            const char32_t point = NextCodePoint(m_unit, m_end);
            if (point <= 0xFFFF && m_map[point] != 0) {
                m_data[m_used++] = char(m_map[point]);
                continue;
            }
            if (!PutReference(point)) {
                WipeBytes(m_bytes);
                return std::nullopt;
            }
        }
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    // The bulk of a safe; locals, since every byte written through a char pointer could
    // otherwise alias the members.
    void CopyPlainAscii()
    {
        const Unit *unit = m_unit;
        const Unit *end = m_end;
        const PlainAscii &plain = kPlainAscii[static_cast<int>(m_markup)];
        char *out = m_data + m_used;
        const char stop = m_markup == Markup::Text           ? '<'
                          : m_markup == Markup::DoubleQuoted ? '"'
                                                             : '\0';
        while (stop != '\0' && end - unit >= 8 && IsPlainWord(unit, stop)) {
            std::memcpy(out, unit, 8);
            out += 8;
            unit += 8;
        }
        while (unit != end && plain[*unit])
            *out++ = char(*unit++);
        m_used = out - m_data;
        m_unit = unit;
    }

    void PutAscii(const char *ascii)
    {
        for (; *ascii != '\0'; ++ascii)
            m_data[m_used++] = *ascii;
    }

    bool Follows(const char *ascii) const
    {
        const Unit *unit = m_unit;
        for (; *ascii != '\0'; ++ascii, ++unit) {
            if (unit == m_end || *unit != Unit(*ascii))
                return false;
        }
        return true;
    }

    // Copies the ASCII that follows when it is there; it takes no more room than it had.
    bool Consume(const char *ascii)
    {
        if (!Follows(ascii))
            return false;
        PutAscii(ascii);
        m_unit += std::strlen(ascii);
        return true;
    }

    void PutMarkupCharacter(char character)
    {
        m_data[m_used++] = character;
        switch (m_markup) {
        case Markup::Text:
            if (character == '<')
                EnterMarkup();
            return;
        case Markup::Tag:
            if (character == '"')
                m_markup = Markup::DoubleQuoted;
            else if (character == '\'')
                m_markup = Markup::SingleQuoted;
            else if (character == '>')
                m_markup = Markup::Text;
            return;
        case Markup::DoubleQuoted:
            if (character == '"')
                m_markup = Markup::Tag;
            return;
        case Markup::SingleQuoted:
            if (character == '\'')
                m_markup = Markup::Tag;
            return;
        case Markup::CData:
            LeaveOn(character == ']' && Consume("]>"));
            return;
        case Markup::Comment:
            LeaveOn(character == '-' && Consume("->"));
            return;
        case Markup::Instruction:
            LeaveOn(character == '?' && Consume(">"));
            return;
        }
    }

    // After a '<' in text: which kind of markup starts here.
    void EnterMarkup()
    {
        if (m_unit != m_end && *m_unit != '!' && *m_unit != '?')
            m_markup = Markup::Tag;
        else if (Consume("![CDATA["))
            m_markup = Markup::CData;
        else if (Consume("!--"))
            m_markup = Markup::Comment;
        else if (Consume("?"))
            m_markup = Markup::Instruction;
        else
            m_markup = Markup::Tag;
    }

    void LeaveOn(bool closed)
    {
        if (closed)
            m_markup = Markup::Text;
    }

    bool PutReference(char32_t point)
    {
        if (m_markup == Markup::Tag || m_markup == Markup::Comment
            || m_markup == Markup::Instruction)
            return false;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", unsigned(point));
        // A CDATA section reads references literally, so it is closed around the reference.
        const bool inCData = m_markup == Markup::CData;
        MakeRoom(std::strlen(hex) + (inCData ? 16 : 4));
        if (inCData)
            PutAscii("]]>");
        PutAscii("&#x");
        PutAscii(hex);
        PutAscii(";");
        if (inCData)
            PutAscii("<![CDATA[");
        return true;
    }

    void MakeRoom(qsizetype extra)
    {
        const qsizetype needed = m_used + extra + (m_end - m_unit);
        if (needed <= m_bytes.size())
            return;
        // Grown by hand, so that the text written so far is wiped where it was.
        QByteArray larger(std::max(needed, m_bytes.size() + m_bytes.size() / 2), Qt::Uninitialized);
        std::memcpy(larger.data(), m_data, size_t(m_used));
        WipeBytes(m_bytes);
        m_bytes = std::move(larger);
        m_data = m_bytes.data();
    }

    const Unit *m_unit;
    const Unit *m_end;
    const ReverseMap &m_map;
    QByteArray m_bytes;
    char *m_data = nullptr;
    qsizetype m_used = 0;
    Markup m_markup = Markup::Text;
};

} // namespace XmlEncoding
