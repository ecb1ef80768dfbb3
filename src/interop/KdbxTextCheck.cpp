/*
 * Searches UTF-8 text for the first character a safe cannot store and names the field of an XML
 * element, so that an error can tell what stands where.
 */
#include "interop/KdbxTextCheck.h"

#include "document/ExactUtf8.h"

#include <cstring>
#include <string_view>

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

UnstorableKdbxText FindUnstorableUtf8(std::string_view text)
{
    qsizetype position = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Counts characters, not bytes: in C3 A9 01 the first two bytes are one character, so the
        // control character is at position 2.
        if (!IsContinuation(byte))
            ++position;
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return {byte, position, {}};
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        if (byte == 0xEF && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xBF
            && (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE)
            return {
                // The lowest bit of the third byte tells the two apart: BE gives U+FFFE, BF gives
                // U+FFFF.
                char32_t(0xFFFE + (static_cast<unsigned char>(text[at + 2]) & 1)), position, {}};
    }
    return {};
}

QString KdbxFieldOf(const pugi::xml_node &element)
{
    const pugi::xml_node string = element.parent();
    if (std::strcmp(element.name(), "Value") == 0 && std::strcmp(string.name(), "String") == 0)
        return TextFromUtf8(string.child("Key").child_value());
    return QString::fromUtf8(element.name());
}
