/*
 * Finds nodes in a safe's tree and reads or builds names, descriptions and values on top of
 * NodeHandle and NodeList. Lookups by element and attribute name go through FindChildElement,
 * while the login and web address lookups use their own walk that tries several names in order.
 * Names are turned into UTF-8 once and then compared with pugixml's own bytes, so a walk need not
 * build a string for each node. Functions that return a node signal "not found" or failure with a
 * null handle, and those that return text signal it with an empty string.
 */
#include "document/DocumentAccess.h"

#include "document/SafeDocument.h"
#include "document/Schema.h"

#include <algorithm>

namespace {

// Shifts A to Z by the fixed distance between the cases, so 'Y' becomes 'y'; digits, accented
// letters and everything else come back unchanged.
char16_t AsciiLower(char16_t character)
{
    if (character >= u'A' && character <= u'Z')
        return static_cast<char16_t>(character - u'A' + u'a');
    return character;
}

} // namespace

AttributeText GetAttributeText(const NodeHandle &node, const QString &attribute)
{
    AttributeText result;
    result.code = node.Attribute(attribute, &result.text);
    // Text left over from a read that did not succeed is dropped, so callers see text only
    // together with Ok.
    if (result.code != DomCode::Ok)
        result.text.clear();
    return result;
}

DomCode SetAttributeText(NodeHandle node, const QString &attribute, const QString &text)
{
    return node.SetAttribute(attribute, text);
}

// Goes through the list in order and returns at the first match, so with duplicates the earlier
// one wins. Text and comment nodes are passed over by their type.
NodeHandle FindChildElement(const NodeList &children, const QString &element,
                            const std::optional<QString> &attribute, const QString &value)
{
    // Names and values are compared as UTF-8 bytes, converted once for the whole walk.
    const QByteArray elementName = element.toUtf8();
    const QByteArray attributeName = attribute ? attribute->toUtf8() : QByteArray();
    const QByteArray wanted = value.toUtf8();
    for (int index = 0; index < children.Count(); ++index) {
        const NodeHandle item = children.Item(index);
        // A null item ends the whole search with a null result; the items after it are not tried.
        if (item.IsNull())
            return {};
        const pugi::xml_node node = item.Raw();
        if (node.type() != pugi::node_element || elementName != node.name())
            continue;
        // Without an attribute name the element name alone decides, and `value` is ignored.
        if (!attribute)
            return item;
        // pugixml gives an empty value for a missing attribute. The test of `found` keeps a search
        // for an empty value from matching an element that lacks the attribute.
        const pugi::xml_attribute found = node.attribute(attributeName.constData());
        if (found && wanted == found.value())
            return item;
    }
    return {};
}

std::vector<ShownChild> ShownChildren(const NodeHandle &node)
{
    std::vector<ShownChild> children;
    const NodeList list = node.Children();
    // The list's count is an upper limit, as some children may be left out, so the vector does not
    // grow during the loop.
    children.reserve(static_cast<size_t>(list.Count()));
    for (int index = 0; index < list.Count(); ++index) {
        const NodeHandle child = list.Item(index);
        AttributeText name = GetAttributeText(child, Schema::kNameAttribute);
        if (name.code == DomCode::Ok)
            children.push_back({std::move(name.text), child});
    }
    return children;
}

namespace {

// Folds a missing attribute and a failed read into the same empty string. A caller that must tell
// them apart has to use GetAttributeText and its code.
QString TextOrEmpty(const NodeHandle &node, const QString &attribute)
{
    const AttributeText read = GetAttributeText(node, attribute);
    return read.code == DomCode::Ok ? read.text : QString();
}

} // namespace

QString NameOf(const NodeHandle &node)
{
    return TextOrEmpty(node, Schema::kNameAttribute);
}

QString DescriptionOf(const NodeHandle &node)
{
    return TextOrEmpty(node, Schema::kDescriptionAttribute);
}

// An empty result can mean either a missing value or one without text; FindCardValue tells the two
// apart.
QString CardValueText(const NodeHandle &card, const QString &valueName)
{
    const NodeHandle value = FindCardValue(card, valueName);
    return value.IsNull() ? QString() : value.Text();
}

std::vector<NodeHandle> CardValueNodes(const NodeHandle &card)
{
    static const QByteArray kValueName = Schema::kValueElement.toUtf8();
    std::vector<NodeHandle> values;
    const NodeList list = card.Children();
    values.reserve(static_cast<size_t>(list.Count()));
    for (int index = 0; index < list.Count(); ++index) {
        const NodeHandle child = list.Item(index);
        // The element name is compared with letter case, and a value without a Name is still
        // included.
        if (child.IsElement() && kValueName == child.Raw().name())
            values.push_back(child);
    }
    return values;
}

NodeHandle FindCardValue(const NodeHandle &card, const QString &valueName)
{
    return FindChildElement(card.Children(), Schema::kValueElement, Schema::kNameAttribute,
                            valueName);
}

namespace {

// The first value of the card with one of the names, tried in order; the names in UTF-8,
// as the safe holds them, so the walk makes no string.
NodeHandle FirstCardValue(const NodeHandle &card, std::initializer_list<QByteArray> names)
{
    static const QByteArray valueElement = Schema::kValueElement.toUtf8();
    static const QByteArray nameKey = Schema::kNameAttribute.toUtf8();
    if (card.IsNull())
        return NodeHandle();
    // The names form the outer loop, so their order outranks the order in the document. In an
    // "E-Mail Account" card "User Name" stands before "Login", yet "Login" is found because it is
    // tried first.
    for (const QByteArray &name : names) {
        for (pugi::xml_node child = card.Raw().first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element && valueElement == child.name()
                && name == child.attribute(nameKey.constData()).value())
                return NodeHandle(card.Document(), child);
        }
    }
    return NodeHandle();
}

} // namespace

// Only the presence of a value counts, not its content: an empty "Login" is returned even when
// "User Name" is filled in.
NodeHandle LoginValueOf(const NodeHandle &card)
{
    static const QByteArray login = Schema::kLoginValue.toUtf8();
    static const QByteArray userName = Schema::kUserNameValue.toUtf8();
    return FirstCardValue(card, {login, userName});
}

// An "Internet Account" card has no "URL" and so gives its "WWW"; an "E-Mail Account" card has
// neither and gives its "Web Interface".
NodeHandle UrlValueOf(const NodeHandle &card)
{
    static const QByteArray url = Schema::kUrlValue.toUtf8();
    static const QByteArray www = Schema::kWwwValue.toUtf8();
    static const QByteArray webInterface = Schema::kWebInterfaceValue.toUtf8();
    return FirstCardValue(card, {url, www, webInterface});
}

bool IsCard(const NodeHandle &node)
{
    return node.HasName(Schema::kCardElement);
}

// A null handle gives false, but a card that lacks the value gives true, so a missing mark counts
// as not actual.
bool IsPasswordNotActual(const NodeHandle &card)
{
    if (card.IsNull())
        return false;
    const NodeHandle actual = FindCardValue(card, Schema::kActualPasswordValue);
    if (actual.IsNull())
        return true;
    return !IsYes(actual.Text());
}

bool IsYes(const QString &text)
{
    // Only ASCII letters fold: Unicode case folding would also let look-alike letters
    // such as the long s pass.
    if (text.size() != Schema::kYes.size())
        return false;
    // The sizes are equal at this point, so the index is valid in both texts. Both sides are
    // lowered, which lets "YES" and "yES" pass.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (AsciiLower(text.at(i).unicode()) != AsciiLower(Schema::kYes.at(i).unicode()))
            return false;
    }
    return true;
}

// Looks only at the direct children of the root, not deeper.
NodeHandle CardsElement(const SafeDocument &document)
{
    return FindChildElement(document.RootChildren(), Schema::kCardsElement);
}

// Gives either an element with both attributes set or a null handle, never a half-filled one. The
// caller has to attach it with AppendChild for it to show up in the safe.
NodeHandle NewCategory(const SafeDocument &document, const QString &name,
                       const QString &description)
{
    NodeHandle category = document.NewElement(Schema::kCategoryElement);
    if (category.SetAttribute(Schema::kNameAttribute, name) != DomCode::Ok
        || category.SetAttribute(Schema::kDescriptionAttribute, description) != DomCode::Ok) {
        return {};
    }
    return category;
}

NodeHandle NewValue(const SafeDocument &document, const QString &name, const QString &text)
{
    NodeHandle value = document.NewElement(Schema::kValueElement);
    if (value.SetAttribute(Schema::kNameAttribute, name) != DomCode::Ok
        || value.SetText(text) != DomCode::Ok) {
        return {};
    }
    return value;
}

namespace {

// The deepest level of an element met, counted as pugixml walks the tree: in its own loop
// over the nodes, without a call into the library for each step.
class DepthWalker : public pugi::xml_tree_walker
{
public:
    bool for_each(pugi::xml_node &node) override
    {
        // pugixml numbers the children of the starting node from depth 0, hence the added 1. Text
        // nodes are skipped, so the text inside a value does not count as a level.
        if (node.type() == pugi::node_element)
            m_deepest = std::max(m_deepest, depth() + 1);
        // Returning false would end the walk early and could miss a deeper branch.
        return true;
    }

    int Deepest() const { return m_deepest; }

private:
    int m_deepest = 0;
};

} // namespace

// The node itself is not counted: for a Cards element holding a category with a card with values
// the result is 3.
int ElementDepth(const NodeHandle &node)
{
    DepthWalker walker;
    pugi::xml_node root = node.Raw();
    static_cast<void>(root.traverse(walker));
    return walker.Deepest();
}
