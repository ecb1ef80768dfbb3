#include "document/NodeCopy.h"

#include "document/XmlOutput.h"

namespace {

// Whether the instruction prints with a space before "?>" although its value is empty.
bool IsSpelledWithEmptyValue(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pi && node.value()[0] == '\0'
           && PrintNode(node).endsWith(" ?>");
}

pugi::xml_node Respelled(pugi::xml_node copy, const pugi::xml_node &source)
{
    if (!IsSpelledWithEmptyValue(source) || IsSpelledWithEmptyValue(copy))
        return copy;
    pugi::xml_node parent = copy.parent();
    const QByteArray text = PrintNode(source);
    const pugi::xml_parse_result read = parent.append_buffer(
        text.constData(), static_cast<size_t>(text.size()),
        pugi::parse_default | pugi::parse_pi | pugi::parse_fragment, pugi::encoding_utf8);
    if (!read)
        return copy;
    const pugi::xml_node replacement = parent.insert_move_after(parent.last_child(), copy);
    parent.remove_child(copy);
    return replacement;
}

} // namespace

pugi::xml_node KeepSpelling(pugi::xml_node copy, const pugi::xml_node &source)
{
    if (!copy)
        return copy;
    copy = Respelled(copy, source);
    // The copy has the source's shape: both are walked in step, in document order, without
    // recursion however deep the safe is.
    pugi::xml_node from = source;
    pugi::xml_node to = copy;
    for (;;) {
        if (from.first_child()) {
            from = from.first_child();
            to = to.first_child();
        } else {
            while (from != source && !from.next_sibling()) {
                from = from.parent();
                to = to.parent();
            }
            if (from == source)
                return copy;
            from = from.next_sibling();
            to = to.next_sibling();
        }
        to = Respelled(to, from);
    }
}
