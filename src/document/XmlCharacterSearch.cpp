/*
 * Scans XML source once from the start, counting lines and columns, and stops at the first
 * character that IsXmlCharacter rejects. Raw characters are tested everywhere, while numeric
 * references are decoded only outside the markup that EndOfSkippedMarkup steps over. The scan
 * works on UTF-16 units but counts a surrogate pair as one column.
 */
#include "document/XmlCharacterSearch.h"

#include "document/XmlCharacters.h"

namespace {

// The code a character reference at `at` ("&#65;", "&#x41;") stands for; none when the
// text there is no complete reference.
std::optional<char32_t> ReferenceAt(QStringView xml, qsizetype at)
{
    if (!xml.sliced(at).startsWith(u"&#"))
        return std::nullopt;
    qsizetype index = at + 2;
    const bool hex = index < xml.size() && xml[index] == u'x';
    index += hex ? 1 : 0;
    const qsizetype end = xml.indexOf(u';', index);
    // Eight digits at most keep the value within 32 bits in either base. For "&#x41;" at 0,
    // `index` is 3 and `end` is 5, so "41" is read as 65.
    if (end < 0 || end == index || end - index > 8)
        return std::nullopt;
    // Zero is a genuine result, as in "&#0;", so failure has to be told by the flag and not by the
    // value.
    bool ok = false;
    const uint code = xml.sliced(index, end - index).toUInt(&ok, hex ? 16 : 10);
    if (!ok)
        return std::nullopt;
    return char32_t(code);
}

// Where markup whose text holds no references ends, when one starts at `at`: a comment,
// a CDATA section or a processing instruction; -1 when none starts there.
qsizetype EndOfSkippedMarkup(QStringView xml, qsizetype at)
{
    const QStringView rest = xml.sliced(at);
    if (rest.startsWith(u"<!--")) {
        // The search starts behind the opening so that its own dashes cannot serve as the end.
        // Unclosed markup extends to the end of the text.
        const qsizetype end = xml.indexOf(u"-->", at + 4);
        return end < 0 ? xml.size() : end + 3;
    }
    if (rest.startsWith(u"<![CDATA[")) {
        const qsizetype end = xml.indexOf(u"]]>", at + 9);
        return end < 0 ? xml.size() : end + 3;
    }
    if (rest.startsWith(u"<?")) {
        const qsizetype end = xml.indexOf(u"?>", at + 2);
        return end < 0 ? xml.size() : end + 2;
    }
    return -1;
}

// Expects the caller to step over the second half of a valid pair; a low surrogate seen here is
// therefore a lone one.
bool IsUnstorableUnit(QStringView xml, qsizetype index)
{
    const char16_t unit = xml[index].unicode();
    if (QChar::isHighSurrogate(unit))
        return index + 1 >= xml.size() || !QChar::isLowSurrogate(xml[index + 1].unicode());
    return QChar::isLowSurrogate(unit) || !IsXmlCharacter(unit);
}

} // namespace

std::optional<UnstorableInXml> FindUnstorableInXml(QStringView xml)
{
    qsizetype line = 1;
    qsizetype column = 0;
    qsizetype skippedUntil = -1;
    for (qsizetype index = 0; index < xml.size(); ++index) {
        const QChar unit = xml[index];
        if (unit == u'\n') {
            ++line;
            column = 0;
            continue;
        }
        ++column;
        // Comes before the skip test because a raw forbidden character counts inside comments and
        // CDATA sections too.
        if (IsUnstorableUnit(xml, index))
            return UnstorableInXml{unit.unicode(), line, column};
        if (unit.isHighSurrogate()) {
            ++index; // the pair is one character
            continue;
        }
        // Must precede the "<" test, or a "<!--" inside a CDATA section would open a new skipped
        // stretch.
        if (index < skippedUntil)
            continue;
        if (unit == u'<') {
            // An ordinary tag gives -1, so scanning carries on through its attributes and finds
            // references there.
            skippedUntil = EndOfSkippedMarkup(xml, index);
            continue;
        }
        if (const std::optional<char32_t> code = ReferenceAt(xml, index);
            code && !IsXmlCharacter(*code)) {
            return UnstorableInXml{*code, line, column};
        }
    }
    return std::nullopt;
}

QString CharacterNumber(char32_t code)
{
    // Pads to four digits but never cuts: 0x1F gives "U+001F" and 0x110000 gives "U+110000".
    return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}
