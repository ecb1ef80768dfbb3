/*
 * Escapes and searches document text directly on its UTF-8 bytes, and converts to QString where
 * the byte route could give another answer. IsWellFormed is the gate: AppendEscaped,
 * ForEachEscapedPiece and case-sensitive searches walk or compare bytes once it has accepted them,
 * and otherwise go through TextFromUtf8. DecodeNext is the shared decoder, and it leaves its
 * position unmoved on failure, so a loop calling it must either stop at kInvalid or run on text
 * already checked. A Needle settles in its constructor which way it compares, and FoundIn follows
 * that choice for each text.
 */
#include "document/Utf8Text.h"

#include "document/ExactUtf8.h"
#include "document/PathName.h"

#include <QChar>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The character whose UTF-8 starts at `at`, moving `at` past it; kInvalid for a sequence
// QString would not read back as it stands.
char32_t DecodeNext(std::string_view text, size_t &at)
{
    // Reading past the end gives 0, which is no continuation byte, so a sequence cut off by the
    // end of the text fails the checks below without a separate length test.
    const auto byte = [&text](size_t index) {
        return index < text.size() ? static_cast<unsigned char>(text[index]) : 0u;
    };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int length = 0;
    char32_t character = 0;
    // The second byte's range depends on the lead: E0 and F0 raise the lower bound to shut out
    // overlong forms, ED lowers the upper one to shut out surrogates, and F4 lowers it to stay
    // within U+10FFFF.
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        lowest = lead == 0xE0 ? 0xA0 : 0x80;
        highest = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Lands here for a stray continuation byte, for C0 and C1, which could only begin overlong
        // forms, and for F5 upwards.
        return kInvalid;
    }
    const unsigned char second = byte(at + 1);
    if (second < lowest || second > highest)
        return kInvalid;
    for (int index = 1; index < length; ++index) {
        const unsigned char next = byte(at + size_t(index));
        if (!IsContinuation(next))
            return kInvalid;
        // Each continuation byte adds six bits: C3 A9 starts as 3, and (3 << 6) | 0x29 gives
        // U+00E9.
        character = (character << 6) | (next & 0x3F);
    }
    at += size_t(length);
    return character;
}

// Characters a reader might take for something else: left to the QString way.
bool IsDoubtful(char32_t character)
{
    // The mask finds the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE, just as
    // for U+FFFF itself.
    return character == 0xFEFF || (character >= 0xFDD0 && character <= 0xFDEF)
           || (character & 0xFFFE) == 0xFFFE;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

char FoldedAscii(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? char(byte + ('a' - 'A')) : byte;
}

void AppendNumber(QByteArray &out, char32_t character)
{
    // The longest form, "\U" with eight digits, takes 11 bytes with its terminating NUL. The zero
    // padding matters because Unescaped in TreePath.cpp reads exactly four or eight digits back.
    char number[12];
    if (character <= 0xFFFF)
        std::snprintf(number, sizeof number, "\\u%04X", unsigned(character));
    else
        std::snprintf(number, sizeof number, "\\U%08X", unsigned(character));
    out += number;
}

void AppendHidden(QByteArray &out, char32_t character)
{
    switch (character) {
    case U'\n':
        out += "\\n";
        return;
    case U'\r':
        out += "\\r";
        return;
    case U'\t':
        out += "\\t";
        return;
    default:
        AppendNumber(out, character);
    }
}

// Whether an ASCII byte goes out as it is.
bool IsPlainAscii(unsigned char byte, Utf8Text::Escape escape)
{
    // The backslash is excluded for both kinds because it introduces escapes, the slash only for
    // names because it separates them in a path.
    return byte >= 0x20 && byte < 0x7F && byte != '\\'
           && (escape != Utf8Text::Escape::Name || byte != '/');
}

} // namespace

bool Utf8Text::IsWellFormed(std::string_view utf8)
{
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    for (size_t at = 0; at < utf8.size();) {
        // Eight ASCII bytes at once, as nearly all of a safe is.
        if (quint64 word; utf8.size() - at >= sizeof word) {
            // Copying into the word avoids an unaligned read. Byte order is irrelevant, since the
            // mask tests the same bit in each byte.
            std::memcpy(&word, utf8.data() + at, sizeof word);
            if ((word & kHighBits) == 0) {
                at += sizeof word;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // A letter of two bytes (é, ü, ß) is never doubtful: only its second byte is looked at.
        if (lead >= 0xC2 && lead <= 0xDF && at + 1 < utf8.size()
            && IsContinuation(static_cast<unsigned char>(utf8[at + 1]))) {
            at += 2;
            continue;
        }
        const char32_t character = DecodeNext(utf8, at);
        if (character == kInvalid || IsDoubtful(character))
            return false;
    }
    return true;
}

void Utf8Text::AppendEscaped(QByteArray &out, std::string_view utf8, Escape escape)
{
    if (!IsWellFormed(utf8)) {
        const QString text = TextFromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
        out += (escape == Escape::Name ? EscapeName(text) : VisibleText(text)).toUtf8();
        return;
    }
    // Bytes from `plain` up to `at` are known to go out unchanged and are appended in one run when
    // an escape or the end comes. For the name "a/b", "a" is flushed at the slash, "\/" follows,
    // `plain` becomes 2, and the last append adds "b".
    size_t plain = 0; // where the bytes not yet appended start
    for (size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (IsPlainAscii(byte, escape)) {
            ++at;
            continue;
        }
        const size_t start = at;
        const char32_t character = DecodeNext(utf8, at);
        const bool special = character == U'\\' || (escape == Escape::Name && character == U'/');
        if (!special && !IsHiddenCharacter(character))
            continue;
        out.append(utf8.data() + plain, qsizetype(start - plain));
        // Both special characters are ASCII, so the narrowing to char loses nothing.
        if (special)
            out.append('\\').append(char(character));
        else
            AppendHidden(out, character);
        plain = at;
    }
    out.append(utf8.data() + plain, qsizetype(utf8.size() - plain));
}

void Utf8Text::ForEachEscapedPiece(std::string_view utf8, Escape escape,
                                   const std::function<void(std::string_view piece)> &use)
{
    constexpr size_t kPieceSize = 64 * 1024;
    QByteArray piece;
    if (!IsWellFormed(utf8)) {
        AppendEscaped(piece, utf8, escape);
        use(std::string_view(piece.constData(), size_t(piece.size())));
        return;
    }
    for (size_t at = 0; at < utf8.size();) {
        size_t end = std::min(at + kPieceSize, utf8.size());
        // Moves the cut past continuation bytes, at most three in well-formed text, so that no
        // character is split and every piece is itself well-formed.
        while (end < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[end])))
            ++end;
        piece.clear();
        AppendEscaped(piece, utf8.substr(at, end - at), escape);
        // The view points into a buffer the next round clears, so `use` must copy what it wants to
        // keep. Empty text produces no call at all.
        use(std::string_view(piece.constData(), size_t(piece.size())));
        at = end;
    }
}

Utf8Text::Needle::Needle(const QString &text, Qt::CaseSensitivity letterCase)
    : m_text(text)
    , m_case(letterCase)
    , m_utf8(text.toStdString())
{
    // A lone surrogate, for instance, has no UTF-8 form and comes back as something else.
    const bool roundTrips = QString::fromStdString(m_utf8) == text;
    const bool beyondPlane
        = std::any_of(text.begin(), text.end(), [](QChar unit) { return unit.isSurrogate(); });
    // Folded comparison handles one UTF-16 unit per character, so a needle with surrogate pairs is
    // left to QString when case is ignored.
    m_byQString = !roundTrips || (m_case == Qt::CaseInsensitive && beyondPlane);
    if (m_case == Qt::CaseSensitive || m_byQString)
        return;
    for (const QChar unit : text)
        m_folded.push_back(unit.toCaseFolded().unicode());
    // An empty m_utf8 tells FoundFolded to skip its ASCII shortcut. A needle such as the Kelvin
    // sign U+212A folds to "k" and can match plain ASCII text, which only the wide comparison
    // notices.
    if (IsAscii(m_utf8))
        std::transform(m_utf8.begin(), m_utf8.end(), m_utf8.begin(), FoldedAscii);
    else
        m_utf8.clear();
}

bool Utf8Text::Needle::FoundIn(std::string_view utf8) const
{
    if (m_byQString)
        return TextFromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size())))
            .contains(m_text, m_case);
    if (m_case == Qt::CaseInsensitive)
        return FoundFolded(utf8);
    if (!IsAscii(utf8) && !IsWellFormed(utf8))
        return TextFromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size())))
            .contains(m_text, m_case);
    // Comparing bytes is enough here: in well-formed UTF-8 a match cannot begin inside a
    // character.
    return utf8.find(m_utf8) != std::string_view::npos;
}

// Letters compared folded: ASCII ones by a table, others by their Unicode folding, each to
// one UTF-16 unit as QString folds them.
bool Utf8Text::Needle::FoundFolded(std::string_view utf8) const
{
    if (!m_utf8.empty() && IsAscii(utf8)) {
        // The buffers are reused between calls to save allocations. They are written although the
        // method is const, so one Needle must not run case-insensitive searches on two threads at
        // once.
        m_asciiBuffer.resize(utf8.size());
        std::transform(utf8.begin(), utf8.end(), m_asciiBuffer.begin(), FoldedAscii);
        return std::string_view(m_asciiBuffer).find(m_utf8) != std::string_view::npos;
    }
    m_wideBuffer.clear();
    for (size_t at = 0; at < utf8.size();) {
        const char32_t character = DecodeNext(utf8, at);
        // One character that cannot be folded to a single unit sends the whole text to QString,
        // dropping what was gathered so far.
        if (character == kInvalid || character > 0xFFFF || IsDoubtful(character))
            return TextFromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size())))
                .contains(m_text, m_case);
        m_wideBuffer.push_back(character < 0x80
                                   ? char16_t(FoldedAscii(char(character)))
                                   : QChar(char16_t(character)).toCaseFolded().unicode());
    }
    return std::u16string_view(m_wideBuffer).find(m_folded) != std::u16string_view::npos;
}
