/*
 * Serves nodes collected beforehand, giving each handle from Item a share of the document so that
 * it can outlive the list.
 */
#include "document/NodeList.h"

#include "document/DocumentData.h"

NodeList::NodeList(std::shared_ptr<DocumentData> document, std::vector<pugi::xml_node> nodes)
    : m_document(std::move(document))
    , m_nodes(std::move(nodes))
{}

NodeHandle NodeList::Item(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return NodeHandle(m_document, m_nodes[static_cast<size_t>(index)]);
}
