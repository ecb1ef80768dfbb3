/*
 * Tells the children of an XML node apart and compares them, so that copies of a tree can be lined
 * up. A child first gets a key with occurrence 1; a numbering pass then raises it for repeats, and
 * paths built from keys rely on that pass having run. Keys hold views into the strings of the
 * pugixml document, so they are valid only while it lives and those names and values stay
 * unchanged. Where keys repeat, the subtree hash narrows the candidates and the full subtree
 * comparison decides.
 */
#include "document/SiblingPairs.h"

#include "document/PathName.h"
#include "document/TextBelow.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

constexpr char kCardName[] = "Card";
constexpr char kNameAttribute[] = "Name";

// Attributes are compared pairwise in document order, so the same attributes in another order
// count as different.
bool SameAttributes(const pugi::xml_node &first, const pugi::xml_node &second)
{
    pugi::xml_attribute a = first.first_attribute();
    pugi::xml_attribute b = second.first_attribute();
    for (; a && b; a = a.next_attribute(), b = b.next_attribute()) {
        if (std::strcmp(a.name(), b.name()) != 0 || std::strcmp(a.value(), b.value()) != 0)
            return false;
    }
    // Both lists must run out together; otherwise one has extra attributes.
    return !a && !b;
}

bool SameNode(const pugi::xml_node &first, const pugi::xml_node &second)
{
    return first.type() == second.type() && std::strcmp(first.name(), second.name()) == 0
           && std::strcmp(first.value(), second.value()) == 0 && SameAttributes(first, second);
}

// An element without a Name gets the same key as one whose Name is empty, since pugixml gives an
// empty value for a missing attribute.
ItemKey KeyOf(const pugi::xml_node &node)
{
    if (node.type() == pugi::node_element)
        return {pugi::node_element, node.name(), node.attribute(kNameAttribute).value(), 1};
    if (node.type() == pugi::node_pi)
        return {pugi::node_pi, node.name(), node.value(), 1};
    // Text and character data read alike.
    const pugi::xml_node_type type
        = node.type() == pugi::node_cdata ? pugi::node_pcdata : node.type();
    // Only the key treats the two alike: SameNode still compares the type, so such a pair can be
    // matched by key and yet differ as subtrees.
    return {type, {}, node.value(), 1};
}

size_t Mixed(size_t hash, std::string_view text)
{
    return (hash ^ std::hash<std::string_view>()(text)) * 0x100000001b3ULL;
}

} // namespace

// The occurrence takes part in the hash as it does in equality, so a lookup by kind and name alone
// must first set it to one fixed value.
size_t ItemKeyHash::operator()(const ItemKey &key) const
{
    const size_t element = std::hash<std::string_view>()(key.element);
    const size_t name = std::hash<std::string_view>()(key.name);
    const size_t kind = static_cast<size_t>(key.type) * 131 + static_cast<size_t>(key.occurrence);
    return (element * 31 + name) * 31 + kind;
}

std::vector<KeyedChild> KeyedChildren(const pugi::xml_node &parent)
{
    size_t count = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        ++count;
    std::vector<KeyedChild> children;
    children.reserve(count);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        children.push_back({KeyOf(child), child});
    return children;
}

bool NumberOccurrences(std::vector<KeyedChild> *children)
{
    // An open-addressed table of the first child of each kind and name, sized for at most
    // half of it in use, and how many of that kind and name came so far.
    constexpr size_t kEmpty = static_cast<size_t>(-1);
    // The capacity stays a power of two so that the mask below works as a remainder; 20 children
    // give 64 slots.
    size_t capacity = 16;
    while (capacity < children->size() * 2)
        capacity *= 2;
    std::vector<size_t> firstOfKey(capacity, kEmpty);
    std::vector<int> seen(children->size(), 0);
    bool distinct = true;
    for (size_t at = 0; at < children->size(); ++at) {
        ItemKey &key = (*children)[at].key;
        // Reset before hashing and comparing, so a repeat finds the first child of its key, whose
        // occurrence stays 1.
        key.occurrence = 1;
        size_t slot = ItemKeyHash()(key) & (capacity - 1);
        // Linear probing; it ends because at least half of the slots are empty.
        while (firstOfKey[slot] != kEmpty && !((*children)[firstOfKey[slot]].key == key))
            slot = (slot + 1) & (capacity - 1);
        if (firstOfKey[slot] == kEmpty) {
            firstOfKey[slot] = at;
            seen[at] = 1;
            continue;
        }
        // The count is kept at the first child's index: three cards of one name get 1, 2 and 3.
        key.occurrence = ++seen[firstOfKey[slot]];
        distinct = false;
    }
    return distinct;
}

std::vector<KeyedChild> DocumentChildren(const pugi::xml_node &document)
{
    std::vector<KeyedChild> children;
    // The root element is the document's first element; others only hold new nodes.
    pugi::xml_node root = document.first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        // The default key ignores the root's name, so roots with different names still match.
        if (child == root)
            children.push_back({ItemKey{}, child});
        else if (child.type() != pugi::node_element)
            children.push_back({KeyOf(child), child});
    }
    return children;
}

std::vector<KeyedChild> LevelChildren(const pugi::xml_node &node, int depth)
{
    if (!node)
        return {};
    return depth < 0 ? DocumentChildren(node) : KeyedChildren(node);
}

QString LevelPlace(int depth, const pugi::xml_node &element, const QString &path)
{
    if (depth <= 0)
        return depth < 0 ? QString() : Utf8Text(element.name());
    return path.isEmpty() ? QStringLiteral("/") : path;
}

bool SameSubtree(const pugi::xml_node &first, const pugi::xml_node &second)
{
    // Values that differ mostly differ in their text: looked at first, it settles them.
    const pugi::xml_node textA = first.first_child();
    const pugi::xml_node textB = second.first_child();
    // Only a difference is settled here; equal texts still need the whole walk, as attributes or
    // later children may differ.
    if (textA && textB && textA.type() == pugi::node_pcdata && textB.type() == pugi::node_pcdata
        && std::strcmp(textA.value(), textB.value()) != 0) {
        return false;
    }
    // Both trees are walked in step through their parent links, which needs no memory
    // however large or deep they are.
    pugi::xml_node a = first;
    pugi::xml_node b = second;
    while (true) {
        if (!SameNode(a, b))
            return false;
        if (a.first_child() || b.first_child()) {
            a = a.first_child();
            b = b.first_child();
            if (!a || !b)
                return false;
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor with a next sibling. Both sides
        // are at the same depth, so b must lack a sibling wherever a does.
        while (a != first && !a.next_sibling()) {
            if (b.next_sibling())
                return false;
            a = a.parent();
            b = b.parent();
        }
        // Checked before moving on, because the siblings of the starting node lie outside the
        // subtree.
        if (a == first)
            return true;
        a = a.next_sibling();
        b = b.next_sibling();
        if (!b)
            return false;
    }
}

// Nodes are mixed in document order without their depth, so an element holding b and c hashes like
// one holding b with c inside it. An equal hash is therefore only a hint, to be confirmed with
// SameSubtree.
size_t SubtreeHash(const pugi::xml_node &node)
{
    size_t hash = 0xcbf29ce484222325ULL;
    std::vector<pugi::xml_node> pending{node};
    while (!pending.empty()) {
        const pugi::xml_node current = pending.back();
        pending.pop_back();
        hash = (hash + static_cast<size_t>(current.type())) * 0x100000001b3ULL;
        hash = Mixed(Mixed(hash, current.name()), current.value());
        for (const pugi::xml_attribute &attribute : current.attributes())
            hash = Mixed(Mixed(hash, attribute.name()), attribute.value());
        // Children are taken last first; any fixed order gives equal subtrees one hash.
        for (pugi::xml_node child = current.last_child(); child; child = child.previous_sibling())
            pending.push_back(child);
    }
    return hash;
}

std::string TextOf(const pugi::xml_node &node)
{
    // A single text child, the short case, is read directly without the walk.
    const pugi::xml_node only = node.first_child();
    if (only && !only.next_sibling() && only.type() == pugi::node_pcdata)
        return only.value();
    std::string text;
    ForEachTextBelow(node, [&text](const char *value) { text += value; });
    return text;
}

bool IsCardElement(const pugi::xml_node &node)
{
    return std::strcmp(node.name(), kCardName) == 0;
}

// The parent path must already end in a slash, as none is added before the name. Below "/Work/", a
// second card "Mail" becomes "/Work/Mail[2]" and a first category "Mail" becomes "/Work/Mail/", if
// escaping leaves the name as it is.
QString ChildPath(const QString &parentPath, const pugi::xml_node &child, const ItemKey &key)
{
    QString path = parentPath + EscapeName(Utf8Text(key.name));
    if (key.occurrence > 1)
        path += QStringLiteral("[%1]").arg(key.occurrence);
    if (!IsCardElement(child))
        path += u'/';
    return path;
}
