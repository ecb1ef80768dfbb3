#include "document/XmlReference.h"

#include "document/XmlCharacters.h"

namespace {

bool IsPredefinedEntity(std::string_view reference)
{
    return reference.starts_with("&amp;") || reference.starts_with("&lt;")
           || reference.starts_with("&gt;") || reference.starts_with("&quot;")
           || reference.starts_with("&apos;");
}

int DigitValue(char character, int base)
{
    const char lower = static_cast<char>(character | 0x20);
    int value = -1;
    if (character >= '0' && character <= '9')
        value = character - '0';
    else if (lower >= 'a' && lower <= 'f')
        value = lower - 'a' + 10;
    return value < base ? value : -1;
}

// Whether "&#...;" at the start of the text refers to a character XML can hold. A
// reference to NUL would cut the text short, one to another control character or a
// surrogate would come back as something else: neither is well-formed.
bool IsValidCharacterReference(std::string_view reference)
{
    const int base = reference.starts_with("&#x") ? 16 : 10;
    const size_t first = base == 16 ? 3 : 2;
    char32_t code = 0;
    size_t at = first;
    for (; at < reference.size() && reference[at] != ';'; ++at) {
        const int digit = DigitValue(reference[at], base);
        if (digit < 0)
            return false;
        code = code * base + static_cast<char32_t>(digit);
        if (code > 0x10FFFF)
            return false;
    }
    return at > first && at < reference.size() && IsXmlCharacter(code);
}

} // namespace

bool IsReadableReference(std::string_view reference)
{
    if (reference.starts_with("&#"))
        return IsValidCharacterReference(reference);
    return IsPredefinedEntity(reference);
}
