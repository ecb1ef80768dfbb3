/*
 * Matches the children of one node in two copies of a safe, so that a merge can walk them side by
 * side. KeyedChildren gives each element child a key, PairSiblings joins two such lists through
 * hash indexes, and SameSubtree, TextOf and ChildPath then compare, read or name the nodes found.
 * Keys view the name text held by the pugixml documents, so both documents must outlive the keys
 * and keep those names unchanged.
 */
#include "document/SiblingPairs.h"

#include "document/PathName.h"
#include "document/TextBelow.h"

#include <cstring>
#include <utility>

namespace {

constexpr char kCardName[] = "Card";
constexpr char kNameAttribute[] = "Name";

// Compares attributes position by position, so the same attributes in another order count as
// different.
bool SameAttributes(const pugi::xml_node &first, const pugi::xml_node &second)
{
    pugi::xml_attribute a = first.first_attribute();
    pugi::xml_attribute b = second.first_attribute();
    for (; a && b; a = a.next_attribute(), b = b.next_attribute()) {
        if (std::strcmp(a.name(), b.name()) != 0 || std::strcmp(a.value(), b.value()) != 0)
            return false;
    }
    // Both run out together only when the counts are equal; a leftover attribute on either side is
    // a difference.
    return !a && !b;
}

bool SameNode(const pugi::xml_node &first, const pugi::xml_node &second)
{
    return first.type() == second.type() && std::strcmp(first.name(), second.name()) == 0
           && std::strcmp(first.value(), second.value()) == 0 && SameAttributes(first, second);
}

} // namespace

size_t ItemKeyHash::operator()(const ItemKey &key) const
{
    const size_t element = std::hash<std::string_view>()(key.element);
    const size_t name = std::hash<std::string_view>()(key.name);
    return (element * 31 + name) * 31 + static_cast<size_t>(key.occurrence);
}

std::vector<KeyedChild> KeyedChildren(const pugi::xml_node &parent)
{
    std::vector<KeyedChild> children;
    // How many children of each kind and name came so far, keyed with occurrence 1.
    std::unordered_map<ItemKey, int, ItemKeyHash> seen;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // A child without the attribute gets an empty name, so unnamed siblings of one kind are
        // told apart by occurrence alone.
        ItemKey key{child.name(), child.attribute(kNameAttribute).value(), 1};
        const auto [slot, inserted] = seen.try_emplace(key, 1);
        // The map is keyed with occurrence 1 while its value counts up: three cards named "Mail"
        // get 1, 2 and 3.
        if (!inserted)
            key.occurrence = ++slot->second;
        children.push_back({key, child});
    }
    return children;
}

ChildIndex IndexChildren(const std::vector<KeyedChild> &children)
{
    ChildIndex index;
    index.reserve(children.size());
    for (const KeyedChild &child : children)
        index.emplace(child.key, child.node);
    return index;
}

// With A, B in the first copy and X, A, Y, B in the second, X goes to leading and Y is filed under
// A, which gives A, Y, B, X.
std::vector<SiblingPair> PairSiblings(const std::vector<KeyedChild> &first,
                                      const std::vector<KeyedChild> &second)
{
    const ChildIndex firstIndex = IndexChildren(first);
    // For each child of the second copy that both hold: the second-only children that
    // follow it there, up to the next child both hold.
    std::unordered_map<ItemKey, std::vector<size_t>, ItemKeyHash> following;
    std::vector<size_t> leading;
    // Points into `second`, which stays unmodified here, so the pointer remains valid throughout
    // the loop.
    const ItemKey *anchor = nullptr;
    for (size_t at = 0; at < second.size(); ++at) {
        if (firstIndex.contains(second[at].key)) {
            anchor = &second[at].key;
            continue;
        }
        if (anchor)
            following[*anchor].push_back(at);
        else
            leading.push_back(at);
    }
    const ChildIndex secondIndex = IndexChildren(second);
    std::vector<SiblingPair> pairs;
    pairs.reserve(first.size() + second.size());
    for (const KeyedChild &child : first) {
        const auto match = secondIndex.find(child.key);
        pairs.push_back(
            {child.key, child.node, match == secondIndex.end() ? pugi::xml_node() : match->second});
        const auto after = following.find(child.key);
        if (after == following.end())
            continue;
        for (const size_t at : after->second)
            pairs.push_back({second[at].key, {}, second[at].node});
    }
    for (const size_t at : leading)
        pairs.push_back({second[at].key, {}, second[at].node});
    return pairs;
}

bool SameSubtree(const pugi::xml_node &first, const pugi::xml_node &second)
{
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pending{{first, second}};
    while (!pending.empty()) {
        // Copies the pair, since pop_back destroys the stored one.
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (!SameNode(a, b))
            return false;
        pugi::xml_node childA = a.first_child();
        pugi::xml_node childB = b.first_child();
        for (; childA && childB; childA = childA.next_sibling(), childB = childB.next_sibling())
            pending.emplace_back(childA, childB);
        // A child left over on one side means the child counts differ.
        if (childA || childB)
            return false;
    }
    return true;
}

std::string TextOf(const pugi::xml_node &node)
{
    const pugi::xml_node only = node.first_child();
    // A lone text child is returned directly, without the walk; a single CDATA child takes the
    // general path to the same result.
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

QString ChildPath(const QString &parentPath, const pugi::xml_node &child, const ItemKey &key)
{
    QString path = parentPath + EscapeName(Utf8Text(key.name));
    // Added after escaping, so these brackets stay distinct from the name's own text; a first
    // occurrence gets no number.
    if (key.occurrence > 1)
        path += QStringLiteral("[%1]").arg(key.occurrence);
    if (!IsCardElement(child))
        path += u'/';
    return path;
}
