#include "document/SafeDocument.h"

#include "document/DocumentData.h"
#include "document/EditStep.h"
#include "document/MarkupLook.h"
#include "document/NodeCopy.h"
#include "document/PlainMarkup.h"
#include "document/XmlOutput.h"
#include "document/XmlReference.h"
#include "security/WipedAllocation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kHolderName[] = "Holder";

// pugixml's memory holds names and values that were changed or added since the parse, so it
// is wiped before it goes back. Set before main runs, so that no document is ever made with
// another allocator.
const bool kWipingAllocator = [] {
    pugi::set_memory_management_functions(AllocateWiped, FreeWiped);
    return true;
}();

// Whitespace-only text, comments and processing instructions outside the root element are
// harmless; any other text beside the root, or a second element, is not a well-formed
// document.
bool HasSingleRootElement(const pugi::xml_document &document)
{
    int elements = 0;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            ++elements;
            continue;
        }
        if (node.type() == pugi::node_comment || node.type() == pugi::node_pi
            || node.type() == pugi::node_declaration) {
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
    // The text joins the text beside it, as a reader of the saved safe will join them.
    for (pugi::xml_node section : sections) {
        pugi::xml_node parent = section.parent();
        std::string text = section.value();
        const pugi::xml_node next = section.next_sibling();
        if (next.type() == pugi::node_pcdata) {
            text += next.value();
            parent.remove_child(next);
        }
        pugi::xml_node previous = section.previous_sibling();
        // An empty section leaves no text behind, as a saved safe would hold none.
        if (previous.type() == pugi::node_pcdata)
            previous.set_value((previous.value() + text).c_str());
        else if (!text.empty())
            parent.insert_child_before(pugi::node_pcdata, section).set_value(text.c_str());
        parent.remove_child(section);
    }
}

// The next node of a walk of the subtree below `root` in document order, or null at its end;
// a walk without recursion, so deeply nested documents cannot exhaust the stack.
pugi::xml_node NextInSubtree(pugi::xml_node current, const pugi::xml_node &root)
{
    if (current.first_child())
        return current.first_child();
    while (current && current != root && !current.next_sibling())
        current = current.parent();
    if (!current || current == root)
        return {};
    return current.next_sibling();
}

// Whether two of an element's attributes share a name. The few attributes of a safe's
// elements are compared pairwise; a long list is sorted, so no element costs more than
// n log n.
bool NamesAttributeTwice(const pugi::xml_node &element, std::vector<std::string_view> &names)
{
    constexpr int kPairwiseLimit = 8;
    int count = 0;
    for (pugi::xml_attribute attribute = element.first_attribute();
         attribute && count <= kPairwiseLimit; attribute = attribute.next_attribute()) {
        ++count;
    }
    if (count <= kPairwiseLimit) {
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute()) {
                if (std::strcmp(a.name(), b.name()) == 0)
                    return true;
            }
        }
        return false;
    }
    names.clear();
    for (pugi::xml_attribute attribute : element.attributes())
        names.emplace_back(attribute.name());
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// An element that names one attribute twice is not well-formed; another reader of the
// saved safe would refuse the whole file.
// What one look at every element of a parsed text finds: whether one names an attribute
// twice, and how many levels of elements lie below the root.
struct ElementsLook
{
    bool repeatedAttribute = false;
    int nesting = 0;
};

ElementsLook LookAtElements(const pugi::xml_node &root)
{
    ElementsLook look;
    std::vector<std::string_view> names;
    int depth = 0;
    pugi::xml_node node = root;
    while (node) {
        if (node.type() == pugi::node_element) {
            look.nesting = std::max(look.nesting, depth);
            const pugi::xml_attribute first = node.first_attribute();
            if (first && first.next_attribute() && NamesAttributeTwice(node, names)) {
                look.repeatedAttribute = true;
                return look;
            }
        }
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return look;
}

// Whether text content or an attribute value holds what a well-formed document cannot:
// an unreadable reference, or "]]>" outside a CDATA section (`inText`).
bool HasIllFormedContent(std::string_view text, bool inText)
{
    for (size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        if (!IsReadableReference(text.substr(at)))
            return true;
    }
    return inText && text.find("]]>") != std::string_view::npos;
}

// Looks again, with references left as written, at the text content and attribute values
// only: an ampersand or "]]>" in a comment or a CDATA section is plain text.
bool HasIllFormedContentIn(const QByteArray &utf8)
{
    QByteArray copy = utf8;
    pugi::xml_document document;
    const unsigned int options = pugi::parse_default & ~pugi::parse_escapes;
    if (!document.load_buffer_inplace(copy.data(), static_cast<size_t>(copy.size()), options,
                                      pugi::encoding_utf8)) {
        return false;
    }
    const pugi::xml_node root = document.document_element();
    for (pugi::xml_node node = root; node; node = NextInSubtree(node, root)) {
        if (node.type() == pugi::node_pcdata && HasIllFormedContent(node.value(), true))
            return true;
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (HasIllFormedContent(attribute.value(), false))
                return true;
        }
    }
    return false;
}

// Text after the last markup is the one thing beside the root that the fragment parse
// leaves out: anything but white space there is not well-formed.
bool HasTextAtEnd(std::string_view text)
{
    const size_t last = text.rfind('>');
    const std::string_view tail = last == std::string_view::npos ? text : text.substr(last + 1);
    return tail.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

// A control character other than tab, line feed and carriage return, or U+FFFE or U+FFFF,
// cannot stand in an XML document, not even in a comment; the parser would keep it, and
// the next save would write something else in its place.
bool IsByteXmlCannotCarry(std::string_view text, size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20)
        return byte != '\t' && byte != '\n' && byte != '\r';
    return byte == 0xEF && text.size() - at >= 3 && text[at + 1] == '\xBF'
           && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF');
}

bool HasCharacterXmlCannotCarry(std::string_view text)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHighBits = kOnes * 0x80;
    size_t at = 0;
    while (at < text.size()) {
        // Eight bytes at once while they are ASCII from the space up, as nearly all of a
        // safe is; any other word is looked at byte by byte.
        if (text.size() - at >= 8) {
            quint64 word;
            std::memcpy(&word, text.data() + at, sizeof word);
            if (((((word - kOnes * 0x20) & ~word) | word) & kHighBits) == 0) {
                at += 8;
                continue;
            }
        }
        const size_t end = std::min(text.size(), at + 8);
        for (; at < end; ++at) {
            if (IsByteXmlCannotCarry(text, at))
                return true;
        }
    }
    return false;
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
    try {
        return ParseInto(std::move(utf8), document);
    } catch (const std::bad_alloc &) {
        return DomCode::Failed;
    }
}

DomCode SafeDocument::ParseInto(QByteArray utf8, SafeDocument *document)
{
    auto data = std::make_shared<DocumentData>();
    // A quick look at the raw text spares nearly every safe the second parse, and most of
    // them the walk of the parsed tree.
    const std::string_view raw(utf8.constData(), static_cast<size_t>(utf8.size()));
    if (HasTextAtEnd(raw))
        return DomCode::Absent;
    // One pass answers every check for a plain text; any other is looked at check by check.
    const std::optional<MarkupLook> plain = LookAtPlainMarkup(raw);
    const MarkupLook markup = plain ? *plain : LookAtMarkup(raw);
    if (!plain
        && (HasCharacterXmlCannotCarry(raw) || markup.illFormed
            || (HasIllFormedContent(raw, true) && HasIllFormedContentIn(utf8)))) {
        return DomCode::Absent;
    }
    const bool hasCdata = markup.sure ? markup.hasCdata : ContainsCdata(utf8);
    data->buffer = std::move(utf8);
    // Comments and processing instructions are kept, so a save gives them back; the
    // views and commands never see them. As a fragment, text beside the root element
    // becomes nodes, which HasSingleRootElement refuses, instead of vanishing.
    const unsigned int options = pugi::parse_default | pugi::parse_ws_pcdata_single
                                 | pugi::parse_comments | pugi::parse_pi | pugi::parse_fragment;
    const pugi::xml_parse_result result = data->document.load_buffer_inplace(
        data->buffer.data(), static_cast<size_t>(data->buffer.size()), options,
        pugi::encoding_utf8);
    if (result.status == pugi::status_out_of_memory)
        return DomCode::Failed;
    if (!result || !HasSingleRootElement(data->document))
        return DomCode::Absent;
    const ElementsLook look = markup.sure ? ElementsLook{markup.repeatedAttribute, markup.nesting}
                                          : LookAtElements(data->document.document_element());
    if (look.repeatedAttribute)
        return DomCode::Absent;
    data->parsedNesting = look.nesting;
    if (hasCdata)
        ConvertCdataToText(data->document.document_element());
    data->holder = data->document.append_child(kHolderName);
    if (!data->holder)
        return DomCode::Failed;
    document->m_data = std::move(data);
    return DomCode::Ok;
}

int SafeDocument::ParsedNesting() const
{
    return m_data ? m_data->parsedNesting : 0;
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
    const pugi::xml_node root = m_data->document.document_element();
    QByteArray text = PrintNode(root, parsedSize + parsedSize / 8 + 256);
    // Comments and processing instructions beside the root element stay where they were.
    QByteArray before;
    QByteArray after;
    bool afterRoot = false;
    for (pugi::xml_node node = m_data->document.first_child(); node; node = node.next_sibling()) {
        afterRoot = afterRoot || node == root;
        if (node.type() == pugi::node_comment || node.type() == pugi::node_pi)
            (afterRoot ? after : before) += PrintNode(node);
    }
    if (before.isEmpty() && after.isEmpty())
        return text;
    QByteArray whole = before + text + after;
    WipeBytes(text);
    return whole;
}

SafeDocument SafeDocument::Copy() const
{
    if (!m_data)
        return {};
    auto data = std::make_shared<DocumentData>();
    // The comments and processing instructions beside the root element go with it.
    const pugi::xml_node root = m_data->document.document_element();
    for (pugi::xml_node node = m_data->document.first_child(); node; node = node.next_sibling()) {
        if ((node == root || node.type() != pugi::node_element)
            && !KeepSpelling(data->document.append_copy(node), node))
            return {};
    }
    data->holder = data->document.append_child(kHolderName);
    if (!data->holder)
        return {};
    SafeDocument copy;
    copy.m_data = std::move(data);
    return copy;
}

NodeHandle SafeDocument::NewElement(const QString &name) const
{
    if (!m_data || name.isEmpty())
        return {};
    const pugi::xml_node element = m_data->holder.append_child(name.toUtf8().constData());
    if (m_data->recording)
        m_data->recording->NoteCreated(element);
    return NodeHandle(m_data, element);
}

SafeDocument SafeDocument::Owning(const NodeHandle &node)
{
    SafeDocument document;
    document.m_data = node.Document();
    return document;
}
