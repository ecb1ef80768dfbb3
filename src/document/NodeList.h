#pragma once

#include "document/NodeHandle.h"

#include <vector>

// The children of a node in document order, taken when the list is made: item i is the
// i-th child. Walking it is linear however many children there are.
class NodeList
{
public:
    NodeList() = default;
    NodeList(std::shared_ptr<DocumentData> document, std::vector<pugi::xml_node> nodes);

    int Count() const { return static_cast<int>(m_nodes.size()); }
    bool IsEmpty() const { return m_nodes.empty(); }
    // A null handle for an index out of range.
    NodeHandle Item(int index) const;

private:
    std::shared_ptr<DocumentData> m_document;
    std::vector<pugi::xml_node> m_nodes;
};
