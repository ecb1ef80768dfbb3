#pragma once

#include "document/NodeHandle.h"

#include <pugixml.hpp>

#include <functional>
#include <string_view>

// One category or card met walking the tree, as the document holds it: its node, its name
// in UTF-8 and its level, 0 for the top level.
struct DocumentItem
{
    pugi::xml_node node;
    std::string_view name;
    int depth = 0;
    bool isCard = false;
};

// The listing of the tree below the Cards element in UTF-8: one line per category or card,
// indented two spaces a level, its name as EscapeName writes it, a category's followed by
// "/". The lines go to the sink in pieces of about 64 KiB as they are made, so the listing
// of a deep safe is never held whole; a sink that gives false ends the listing.
using ListingSink = std::function<bool(const QByteArray &piece)>;
bool WriteListing(const NodeHandle &cards, const ListingSink &sink);

// Visits what WalkTree visits, in the same order, straight on the document's nodes: no
// handle and no QString is made for an item. A visit that gives false ends the walk, and
// the walk then gives false.
using DocumentItemVisit = std::function<bool(const DocumentItem &)>;
bool WalkDocumentItems(const NodeHandle &cards, const DocumentItemVisit &visit);

// The first of the nodes from `node` on, among its siblings, that the tree shows as a
// category or card: an element with a name; null when there is none.
pugi::xml_node FirstItemFrom(pugi::xml_node node);

// The text of a value (or any node) in UTF-8 as NodeHandle::Text gives it: a single text
// as the document holds it, several joined into `joined`.
std::string_view TextUtf8(const pugi::xml_node &node, std::string &joined);
// The name of a value, empty when it has none, as NameOf gives it.
std::string_view NameUtf8(const pugi::xml_node &node);
// Gives `use` each value of a card, its element children in document order, as
// CardValueNodes lists them.
template <typename Use> void ForEachCardValue(const pugi::xml_node &card, Use &&use)
{
    for (pugi::xml_node child = card.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            use(child);
    }
}
