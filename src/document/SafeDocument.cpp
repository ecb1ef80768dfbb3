#include "document/SafeDocument.h"

#include "document/DocumentData.h"
#include "document/XmlOutput.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr char kHolderName[] = "Holder";

// Whitespace-only text outside the root element is harmless; anything else beside the
// root, or a second element, is not a well-formed document.
bool HasSingleRootElement(const pugi::xml_document &document)
{
    int elements = 0;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            ++elements;
            continue;
        }
        const char *value = node.value();
        if (std::strspn(value, " \t\r\n") != std::strlen(value))
            return false;
    }
    return elements == 1;
}

// Saving writes the text in an 8-bit code page with character references, which CDATA
// sections cannot hold, so their text becomes ordinary text content.
void ConvertCdataToText(pugi::xml_node root)
{
    std::vector<pugi::xml_node> sections;
    pugi::xml_node current = root;
    while (current) {
        if (current.type() == pugi::node_cdata)
            sections.push_back(current);
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != root && !current.next_sibling())
            current = current.parent();
        if (!current || current == root)
            break;
        current = current.next_sibling();
    }
    for (pugi::xml_node section : sections) {
        pugi::xml_node parent = section.parent();
        pugi::xml_node text = parent.insert_child_before(pugi::node_pcdata, section);
        text.set_value(section.value());
        parent.remove_child(section);
    }
}

bool ContainsCdata(const QByteArray &utf8)
{
    const std::string_view text(utf8.constData(), static_cast<size_t>(utf8.size()));
    return text.find("<![CDATA[") != std::string_view::npos;
}

} // namespace

DomCode SafeDocument::Parse(const QString &text, SafeDocument *document)
{
    return ParseUtf8(text.toUtf8(), document);
}

DomCode SafeDocument::ParseUtf8(QByteArray utf8, SafeDocument *document)
{
    if (!document)
        return DomCode::Failed;
    *document = SafeDocument();
    auto data = std::make_shared<DocumentData>();
    const bool hasCdata = ContainsCdata(utf8);
    data->buffer = std::move(utf8);
    const unsigned int options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result = data->document.load_buffer_inplace(
        data->buffer.data(), static_cast<size_t>(data->buffer.size()), options,
        pugi::encoding_utf8);
    if (!result || !HasSingleRootElement(data->document))
        return DomCode::Absent;
    if (hasCdata)
        ConvertCdataToText(data->document.document_element());
    data->holder = data->document.append_child(kHolderName);
    if (!data->holder)
        return DomCode::Failed;
    document->m_data = std::move(data);
    return DomCode::Ok;
}

NodeHandle SafeDocument::RootNode() const
{
    if (!m_data)
        return {};
    return NodeHandle(m_data, m_data->document.document_element());
}

NodeList SafeDocument::RootChildren() const
{
    return RootNode().Children();
}

QString SafeDocument::XmlText() const
{
    return QString::fromUtf8(XmlUtf8());
}

QByteArray SafeDocument::XmlUtf8() const
{
    if (!m_data)
        return {};
    // The text it was parsed from is the best guess of the size of the text to come.
    const qsizetype parsedSize = m_data->buffer.size();
    return PrintNode(m_data->document.document_element(), parsedSize + parsedSize / 8 + 256);
}

NodeHandle SafeDocument::NewElement(const QString &name) const
{
    if (!m_data || name.isEmpty())
        return {};
    return NodeHandle(m_data, m_data->holder.append_child(name.toUtf8().constData()));
}

SafeDocument SafeDocument::Owning(const NodeHandle &node)
{
    SafeDocument document;
    document.m_data = node.Document();
    return document;
}
