/*
 * Walks the categories and cards below the Cards element without recursion, parents before their
 * children, and builds the listing on that walk. FirstItemFrom picks the next item at each step,
 * and a false from the visitor or the sink becomes the result. The text helpers give views instead
 * of copies where they can.
 */
#include "document/ItemWalk.h"

#include "document/Utf8Text.h"

#include "document/TextBelow.h"

namespace {

const pugi::char_t *const kName = "Name";

bool IsCardNode(const pugi::xml_node &node)
{
    return std::string_view(node.name()) == "Card";
}

} // namespace

pugi::xml_node FirstItemFrom(pugi::xml_node node)
{
    while (node && (node.type() != pugi::node_element || !node.attribute(kName)))
        node = node.next_sibling();
    return node;
}

bool WalkDocumentItems(const NodeHandle &cards, const DocumentItemVisit &visit)
{
    if (cards.IsNull())
        return true;
    int depth = 0;
    pugi::xml_node node = FirstItemFrom(cards.Raw().first_child());
    while (node) {
        const bool isCard = IsCardNode(node);
        if (!visit({node, node.attribute(kName).value(), depth, isCard}))
            return false;
        // A card is a leaf of the walk: its named children are values, not items.
        pugi::xml_node next = isCard ? pugi::xml_node() : FirstItemFrom(node.first_child());
        if (next) {
            ++depth;
            node = next;
            continue;
        }
        next = FirstItemFrom(node.next_sibling());
        // Climbs until an ancestor has a further item beside it; depth 0 stops the climb before it
        // leaves the Cards element.
        while (!next && depth > 0) {
            node = node.parent();
            --depth;
            next = FirstItemFrom(node.next_sibling());
        }
        node = next;
    }
    return true;
}

std::string_view TextUtf8(const pugi::xml_node &node, std::string &joined)
{
    const auto isText = [](const pugi::xml_node &text) {
        return text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata;
    };
    if (isText(node))
        return node.value();
    const pugi::xml_node first = node.first_child();
    if (!first)
        return {};
    if (isText(first) && !first.next_sibling())
        return first.value();
    // With several children or a nested element the view points into `joined`, so it holds only
    // until that string changes.
    joined.clear();
    ForEachTextBelow(node, [&joined](const char *text) { joined += text; });
    return joined;
}

std::string_view NameUtf8(const pugi::xml_node &node)
{
    return node.attribute(kName).value();
}

bool WriteListing(const NodeHandle &cards, const ListingSink &sink)
{
    constexpr qsizetype kPieceSize = 64 * 1024;
    QByteArray piece;
    const bool listed = WalkDocumentItems(cards, [&piece, &sink](const DocumentItem &item) {
        piece.append(qsizetype(item.depth) * 2, ' ');
        Utf8Text::AppendEscaped(piece, item.name, Utf8Text::Escape::Name);
        piece.append(item.isCard ? "\n" : "/\n");
        // Checked after a whole line, so a piece never splits one and may run past the size.
        if (piece.size() < kPieceSize)
            return true;
        const bool taken = sink(piece);
        piece.clear();
        return taken;
    });
    // A listing the sink has ended sends no rest; an empty tree gives true without calling the
    // sink.
    return listed && (piece.isEmpty() || sink(piece));
}
