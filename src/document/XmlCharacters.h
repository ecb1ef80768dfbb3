#pragma once

#include <QStringView>

#include <optional>

// Whether XML 1.0 can carry the character at all, as text or as a reference. The others
// (most control characters, U+FFFE, U+FFFF, lone surrogates) cannot be stored in a safe.
constexpr bool IsXmlCharacter(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
           || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Whether a safe can store the text exactly as it is.
inline bool HoldsOnlyXmlCharacters(QStringView text)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        if (QChar::isHighSurrogate(unit) && index + 1 < text.size()
            && QChar::isLowSurrogate(text[index + 1].unicode())) {
            ++index;
            continue;
        }
        if (QChar::isSurrogate(unit) || !IsXmlCharacter(unit))
            return false;
    }
    return true;
}

// A character a safe cannot store, and where it stands: its position counts characters
// from 1, as a person counts them; its index counts the text's UTF-16 units from 0.
struct UnstorableCharacter
{
    char32_t code = 0;
    qsizetype position = 0;
    qsizetype index = 0;
};

// The first character of the text that a safe cannot store exactly (NUL and the other
// control characters but tab, line feed and carriage return, U+FFFE, U+FFFF, a lone
// surrogate); none when it can store the whole text.
inline std::optional<UnstorableCharacter> FirstUnstorableCharacter(QStringView text)
{
    qsizetype position = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        ++position;
        const char16_t unit = text[index].unicode();
        if (QChar::isHighSurrogate(unit) && index + 1 < text.size()
            && QChar::isLowSurrogate(text[index + 1].unicode())) {
            ++index;
            continue;
        }
        if (QChar::isSurrogate(unit) || !IsXmlCharacter(unit))
            return UnstorableCharacter{unit, position, index};
    }
    return std::nullopt;
}
