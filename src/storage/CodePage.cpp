#include "storage/CodePage.h"

#include "storage/CodePageTables.h"
#include "storage/XmlEncoder.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

int TableIndex(CodePage codePage)
{
    for (int index = 0; index < kCodePageCount; ++index) {
        if (kCodePageTables[index].page == codePage)
            return index;
    }
    // An enumerator outside the list cannot come from CodePageFromNumber; read it as the
    // default rather than fail on the safe.
    return TableIndex(kDefaultCodePage);
}

using XmlEncoding::ReverseMap;

// Built on first use: a program that only reads safes never needs one.
const ReverseMap &ReverseMapOf(CodePage codePage)
{
    static std::array<std::unique_ptr<ReverseMap>, kCodePageCount> maps;
    static std::array<std::once_flag, kCodePageCount> built;
    const int index = TableIndex(codePage);
    std::call_once(built[index], [index] {
        auto map = std::make_unique<ReverseMap>();
        map->fill(0);
        const CodePageTable &table = kCodePageTables[index];
        // A character of an undefined byte is written as a reference instead.
        for (int offset = 0; offset < 128; ++offset) {
            if (table.IsDefined(offset))
                (*map)[table.high[offset]] = static_cast<unsigned char>(0x80 + offset);
        }
        maps[index] = std::move(map);
    });
    return *maps[index];
}

constexpr qsizetype kWordSize = 8;

// Whether the eight bytes from `index` are there and all ASCII; safes are mostly ASCII, and
// such a word needs no table.
bool IsAsciiWord(const unsigned char *bytes, qsizetype index, qsizetype size)
{
    if (size - index < kWordSize)
        return false;
    quint64 word;
    std::memcpy(&word, bytes + index, kWordSize);
    return (word & 0x8080808080808080ull) == 0;
}

} // namespace

QList<CodePage> SupportedCodePages()
{
    QList<CodePage> pages;
    for (const CodePageTable &table : kCodePageTables)
        pages.append(table.page);
    return pages;
}

std::optional<CodePage> CodePageFromNumber(int number)
{
    for (const CodePageTable &table : kCodePageTables) {
        if (static_cast<int>(table.page) == number)
            return table.page;
    }
    return std::nullopt;
}

std::optional<QByteArray> EncodeXmlUtf8(const QByteArray &utf8, CodePage codePage)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8.constData());
    return XmlEncoding::XmlEncoder(begin, begin + utf8.size(), ReverseMapOf(codePage)).Run();
}

QByteArray DecodeTextUtf8(const QByteArray &bytes, CodePage codePage)
{
    const CodePageTable &table = kCodePageTables[TableIndex(codePage)];
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    // Every character of a code page lies in the Basic Multilingual Plane: two or three
    // UTF-8 bytes above ASCII. Counting first sizes the result exactly.
    qsizetype utf8Size = size;
    for (qsizetype index = 0; index < size;) {
        if (IsAsciiWord(in, index, size)) {
            index += kWordSize;
            continue;
        }
        if (in[index] >= 0x80)
            utf8Size += table.high[in[index] - 0x80] < 0x800 ? 1 : 2;
        ++index;
    }
    QByteArray utf8(utf8Size, Qt::Uninitialized);
    char *out = utf8.data();
    for (qsizetype index = 0; index < size;) {
        if (IsAsciiWord(in, index, size)) {
            std::memcpy(out, in + index, kWordSize);
            out += kWordSize;
            index += kWordSize;
            continue;
        }
        const unsigned char value = in[index++];
        if (value < 0x80) {
            *out++ = char(value);
            continue;
        }
        const char16_t point = table.high[value - 0x80];
        if (point < 0x800) {
            *out++ = char(0xC0 | (point >> 6));
        } else {
            *out++ = char(0xE0 | (point >> 12));
            *out++ = char(0x80 | ((point >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (point & 0x3F));
    }
    return utf8;
}
