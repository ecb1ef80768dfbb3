#pragma once

#include "document/DomCode.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <pugixml.hpp>

class NodeList;
struct DocumentData;

// A shared handle of one node of a SafeDocument. It keeps its node, and the document that
// holds it, valid also after the node was removed from its parent, so a tree item or a
// list row can hold one while commands remove nodes.
class NodeHandle
{
public:
    NodeHandle() = default;
    NodeHandle(std::shared_ptr<DocumentData> document, pugi::xml_node node);

    bool IsNull() const { return !m_node; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(const NodeHandle &other) const { return m_node == other.m_node; }

    bool IsElement() const;
    // The element name; empty for a null handle or a node that is not an element.
    QString Name() const;
    // Whether the element name equals the given name exactly.
    bool HasName(const QString &name) const;
    // The children in document order; comments and processing instructions are left out.
    NodeList Children() const;
    NodeHandle FirstChild() const;
    // The parent node; null for the root element and for a node removed from its parent.
    NodeHandle Parent() const;

    // The text content: all text below the node, joined in document order.
    QString Text() const;
    // Replaces all content with the text as the only child.
    [[nodiscard]] DomCode SetText(const QString &text);

    // Reads an attribute: Ok with its text, Absent without one, Failed on a non-element.
    [[nodiscard]] DomCode Attribute(const QString &name, QString *text) const;
    [[nodiscard]] DomCode SetAttribute(const QString &name, const QString &text);

    // Appends the child as the last child of this node and gives the appended node. A
    // child of another document is copied into this one (with its subtree); a child of
    // this document is moved. Gives a null handle on failure.
    NodeHandle AppendChild(const NodeHandle &child);
    // Removes the child from this node; the child's handles stay valid.
    [[nodiscard]] DomCode RemoveChild(const NodeHandle &child);

    // The node with its whole subtree as a text that SafeDocument::Parse accepts.
    QString XmlText() const;
    QByteArray XmlUtf8() const;

    pugi::xml_node Raw() const { return m_node; }
    const std::shared_ptr<DocumentData> &Document() const { return m_document; }

private:
    std::shared_ptr<DocumentData> m_document;
    pugi::xml_node m_node;
};
