#include "interop/KdbxTextCheck.h"

#include "document/ExactUtf8.h"

#include <cstring>
#include <string_view>

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The character a safe cannot store in UTF-8 text and its position; position 0 for none.
// (A NUL ends the text as the parser holds it.)
UnstorableKdbxText FindInText(std::string_view text)
{
    qsizetype position = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (!IsContinuation(byte))
            ++position;
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return {byte, position, {}};
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        if (byte == 0xEF && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xBF
            && (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE)
            return {
                char32_t(0xFFFE + (static_cast<unsigned char>(text[at + 2]) & 1)), position, {}};
    }
    return {};
}

// The field a text belongs to: an entry's String by its Key, else the element's own name.
QString FieldOf(const pugi::xml_node &element)
{
    const pugi::xml_node string = element.parent();
    if (std::strcmp(element.name(), "Value") == 0 && std::strcmp(string.name(), "String") == 0)
        return TextFromUtf8(string.child("Key").child_value());
    return QString::fromUtf8(element.name());
}

} // namespace

UnstorableKdbxText FindUnstorableKdbxText(const pugi::xml_node &root)
{
    for (pugi::xml_node node = root.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            UnstorableKdbxText found = FindInText(node.value());
            if (found.position != 0) {
                found.field = FieldOf(node.parent());
                return found;
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return {};
}
