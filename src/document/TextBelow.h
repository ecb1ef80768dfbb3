#pragma once

#include <pugixml.hpp>

// Gives `use` the value of every text node (character data or CDATA) below `node`, in
// document order, without recursion so that deeply nested documents cannot exhaust the
// stack.
template <typename Use> void ForEachTextBelow(const pugi::xml_node &node, Use &&use)
{
    pugi::xml_node current = node.first_child();
    while (current) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            use(current.value());
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != node && !current.next_sibling())
            current = current.parent();
        if (!current || current == node)
            return;
        current = current.next_sibling();
    }
}
