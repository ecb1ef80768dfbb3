#pragma once

#include <QString>

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What matches one child of a node with a child of the same node in another copy of the
// safe: its element name (its kind), its Name and its occurrence number among the
// siblings of the same kind and name.
struct ItemKey
{
    std::string_view element;
    std::string_view name;
    int occurrence = 1;

    bool operator==(const ItemKey &other) const = default;
};

struct ItemKeyHash
{
    size_t operator()(const ItemKey &key) const;
};

// One child with its key.
struct KeyedChild
{
    ItemKey key;
    pugi::xml_node node;
};

// The element children of a node with their keys, in document order.
std::vector<KeyedChild> KeyedChildren(const pugi::xml_node &parent);

// The element children of a node by key.
using ChildIndex = std::unordered_map<ItemKey, pugi::xml_node, ItemKeyHash>;
ChildIndex IndexChildren(const std::vector<KeyedChild> &children);

// A child of the same key in the two copies; either side may be null.
struct SiblingPair
{
    ItemKey key;
    pugi::xml_node first;
    pugi::xml_node second;
};

// The children of two copies of one node, paired by key, in the first copy's order. A
// child only the second copy holds comes right after its nearest preceding sibling that
// both hold, or last when no such sibling precedes it.
std::vector<SiblingPair> PairSiblings(const std::vector<KeyedChild> &first,
                                      const std::vector<KeyedChild> &second);

// Whether two nodes hold the same element names, attributes and text at every level;
// compared without recursion, however deep they are.
bool SameSubtree(const pugi::xml_node &first, const pugi::xml_node &second);

// All text below a node, joined in document order.
std::string TextOf(const pugi::xml_node &node);

// Whether the element is a card; every other element below Cards is a category.
bool IsCardElement(const pugi::xml_node &node);

// The path of a child as the tool's paths write it: the parent's path, then the escaped
// name, "[N]" for a second or later sibling of that name, and "/" after a category.
QString ChildPath(const QString &parentPath, const pugi::xml_node &child, const ItemKey &key);

inline QString Utf8Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
