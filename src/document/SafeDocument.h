#pragma once

#include "document/DomCode.h"
#include "document/NodeHandle.h"
#include "document/NodeList.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The owner of one parsed safe document: the XML tree, its root element and the root's
// children. A default-constructed document is empty (IsNull).
class SafeDocument
{
public:
    SafeDocument() = default;

    // Parses a complete XML document from text; a text that is not well-formed XML, or
    // has no root element, gives Absent and a null document, and a parse that ran out of
    // memory gives Failed.
    [[nodiscard]] static DomCode Parse(const QString &text, SafeDocument *document);
    // The same from UTF-8 bytes (any XML declaration in them is ignored).
    [[nodiscard]] static DomCode ParseUtf8(QByteArray utf8, SafeDocument *document);

    bool IsNull() const { return !m_data; }
    // How many levels of elements lay below the root element as the text was parsed (as
    // ElementDepth counts them), known without another walk of the tree; 0 when null.
    int ParsedNesting() const;
    NodeHandle RootNode() const;
    NodeList RootChildren() const;

    // The whole document as XML text without declaration or added white space; Parse
    // accepts it and gives the same document back.
    QString XmlText() const;
    QByteArray XmlUtf8() const;

    // A document of its own holding the same XML tree; changing either leaves the other
    // as it was. Null for a null document.
    SafeDocument Copy() const;

    // A new element without namespace, not yet attached.
    NodeHandle NewElement(const QString &name) const;

    // The document a node belongs to.
    static SafeDocument Owning(const NodeHandle &node);

private:
    [[nodiscard]] static DomCode ParseInto(QByteArray utf8, SafeDocument *document);

    std::shared_ptr<DocumentData> m_data;
};
