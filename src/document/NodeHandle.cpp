#include "document/NodeHandle.h"

#include "document/DocumentData.h"
#include "document/EditStep.h"
#include "document/NodeCopy.h"
#include "document/NodeList.h"
#include "document/TextBelow.h"
#include "document/ExactUtf8.h"
#include "document/XmlOutput.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

bool IsText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Comments and processing instructions stay in the document for its next save, but no
// view or command sees them as children.
bool IsShown(const pugi::xml_node &node)
{
    return node.type() != pugi::node_comment && node.type() != pugi::node_pi;
}

pugi::xml_node FirstShown(pugi::xml_node node)
{
    while (node && !IsShown(node))
        node = node.next_sibling();
    return node;
}

bool IsUnder(pugi::xml_node node, const pugi::xml_node &ancestor)
{
    for (; node; node = node.parent()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// Appends the text of every text node below `node` in document order.
void CollectText(const pugi::xml_node &node, QByteArray *out)
{
    ForEachTextBelow(node, [out](const char *text) { out->append(text); });
}

// The changes below go through these, so that a recording edit learns of every one.

// Moves a node (with its subtree) to the end of `parent`.
pugi::xml_node MoveTo(DocumentData &data, pugi::xml_node parent, const pugi::xml_node &node)
{
    const pugi::xml_node from = node.parent();
    const pugi::xml_node next = node.next_sibling();
    pugi::xml_node moved = parent.append_move(node);
    if (moved && data.recording)
        data.recording->RecordPlacement(moved, from, next);
    return moved;
}

// A node just made below `parent` came, as far as undoing goes, from the holder.
pugi::xml_node Created(DocumentData &data, pugi::xml_node node)
{
    if (node && data.recording)
        data.recording->RecordPlacement(node, data.holder, pugi::xml_node());
    return node;
}

bool SetValue(DocumentData &data, pugi::xml_node node, const QByteArray &utf8)
{
    QByteArray before(node.value());
    if (!node.set_value(utf8.constData(), static_cast<size_t>(utf8.size())))
        return false;
    // Writing the text a node already holds changes nothing worth taking back.
    if (data.recording && before != utf8)
        data.recording->RecordText(node, std::move(before));
    return true;
}

} // namespace

NodeHandle::NodeHandle(std::shared_ptr<DocumentData> document, pugi::xml_node node)
    : m_document(std::move(document))
    , m_node(node)
{
    if (!m_document)
        m_node = pugi::xml_node();
}

bool NodeHandle::IsElement() const
{
    return m_node.type() == pugi::node_element;
}

QString NodeHandle::Name() const
{
    if (!IsElement())
        return {};
    return TextFromUtf8(m_node.name());
}

bool NodeHandle::HasName(const QString &name) const
{
    return IsElement() && name.toUtf8() == m_node.name();
}

NodeList NodeHandle::Children() const
{
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node child = FirstShown(m_node.first_child()); child;
         child = FirstShown(child.next_sibling())) {
        nodes.push_back(child);
    }
    return NodeList(m_document, std::move(nodes));
}

NodeHandle NodeHandle::FirstChild() const
{
    return NodeHandle(m_document, FirstShown(m_node.first_child()));
}

NodeHandle NodeHandle::Parent() const
{
    const pugi::xml_node parent = m_node.parent();
    if (!parent || parent.type() != pugi::node_element || parent == m_document->holder)
        return {};
    return NodeHandle(m_document, parent);
}

QString NodeHandle::Text() const
{
    if (IsText(m_node))
        return TextFromUtf8(m_node.value());
    const pugi::xml_node first = m_node.first_child();
    if (IsText(first) && !first.next_sibling())
        return TextFromUtf8(first.value());
    QByteArray text;
    CollectText(m_node, &text);
    return TextFromUtf8(text);
}

DomCode NodeHandle::SetText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (IsText(m_node))
        return SetValue(*m_document, m_node, utf8) ? DomCode::Ok : DomCode::Failed;
    if (!IsElement())
        return DomCode::Failed;
    // A single text child is rewritten in place; other content moves to the holder,
    // since handles may still point into it.
    pugi::xml_node first = m_node.first_child();
    if (first.type() == pugi::node_pcdata && !first.next_sibling())
        return SetValue(*m_document, first, utf8) ? DomCode::Ok : DomCode::Failed;
    while (pugi::xml_node child = m_node.first_child()) {
        if (!MoveTo(*m_document, m_document->holder, child))
            return DomCode::Failed;
    }
    if (utf8.isEmpty())
        return DomCode::Ok;
    pugi::xml_node textNode = Created(*m_document, m_node.append_child(pugi::node_pcdata));
    if (!textNode || !SetValue(*m_document, textNode, utf8))
        return DomCode::Failed;
    return DomCode::Ok;
}

DomCode NodeHandle::Attribute(const QString &name, QString *text) const
{
    if (!IsElement())
        return DomCode::Failed;
    const pugi::xml_attribute attribute = m_node.attribute(name.toUtf8().constData());
    if (!attribute)
        return DomCode::Absent;
    if (text)
        *text = TextFromUtf8(attribute.value());
    return DomCode::Ok;
}

DomCode NodeHandle::SetAttribute(const QString &name, const QString &text)
{
    if (!IsElement() || name.isEmpty())
        return DomCode::Failed;
    const QByteArray utf8Name = name.toUtf8();
    pugi::xml_attribute attribute = m_node.attribute(utf8Name.constData());
    std::optional<QByteArray> before;
    if (attribute)
        before = QByteArray(attribute.value());
    else
        attribute = m_node.append_attribute(utf8Name.constData());
    if (!attribute)
        return DomCode::Failed;
    const QByteArray utf8 = text.toUtf8();
    const bool written = attribute.set_value(utf8.constData(), static_cast<size_t>(utf8.size()));
    // Recorded also when the value could not be written: an appended attribute is a change.
    if (m_document->recording)
        m_document->recording->RecordAttribute(m_node, utf8Name.constData(), std::move(before));
    return written ? DomCode::Ok : DomCode::Failed;
}

NodeHandle NodeHandle::AppendChild(const NodeHandle &child)
{
    if (!IsElement() || child.IsNull())
        return {};
    if (child.m_document != m_document)
        return NodeHandle(
            m_document,
            Created(*m_document, KeepSpelling(m_node.append_copy(child.m_node), child.m_node)));
    // The root element stays the root, and a node never moves into its own subtree.
    const pugi::xml_node root = m_document->document.document_element();
    if (child.m_node == root || IsUnder(m_node, child.m_node))
        return {};
    return NodeHandle(m_document, MoveTo(*m_document, m_node, child.m_node));
}

DomCode NodeHandle::RemoveChild(const NodeHandle &child)
{
    if (IsNull() || child.IsNull() || child.m_document != m_document
        || child.m_node.parent() != m_node) {
        return DomCode::Failed;
    }
    // Moved, not freed: tree items and list rows may still hold the node.
    return MoveTo(*m_document, m_document->holder, child.m_node) ? DomCode::Ok : DomCode::Failed;
}

QString NodeHandle::XmlText() const
{
    return QString::fromUtf8(XmlUtf8());
}

QByteArray NodeHandle::XmlUtf8() const
{
    return PrintNode(m_node);
}
