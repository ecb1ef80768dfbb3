#pragma once

#include "document/ExactUtf8.h"

#include <QString>

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What tells one child of a node among its siblings, in any copy of the safe. An element
// is told by its element name (its kind), its Name and its occurrence number among the
// siblings of the same kind and name; a comment, a processing instruction or a piece of
// text by its kind and its whole content.
struct ItemKey
{
    pugi::xml_node_type type = pugi::node_element;
    std::string_view element; // the element name, or a processing instruction's target
    std::string_view name;    // the Name attribute, or the content of any other node
    int occurrence = 1;

    bool IsElement() const { return type == pugi::node_element; }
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

// Every child of a node with its key, in document order, each numbered as the first of
// its kind and name: NumberOccurrences (or AlignSiblings, which does it on the way) gives
// the others theirs.
std::vector<KeyedChild> KeyedChildren(const pugi::xml_node &parent);
// Gives true when no two children share their kind and name.
bool NumberOccurrences(std::vector<KeyedChild> *children);

// The children of a document that two copies are compared by: the comments and processing
// instructions beside the root element, and the root element, keyed so that the root
// elements of two copies always match. Other elements of the document are not its content.
std::vector<KeyedChild> DocumentChildren(const pugi::xml_node &document);

// The children of a level of the tree: of the document at depth -1 (as DocumentChildren
// gives them), of an element at any other depth; none for a null node.
std::vector<KeyedChild> LevelChildren(const pugi::xml_node &node, int depth);

// How reports name an element whose children sit at `depth`: nothing for the document,
// the root element's name for the root, "/" for the top level of the tree (Cards), and
// the element's own path below it.
QString LevelPlace(int depth, const pugi::xml_node &element, const QString &path);

// Whether two nodes hold the same element names, attributes and text at every level;
// compared without recursion, however deep they are.
bool SameSubtree(const pugi::xml_node &first, const pugi::xml_node &second);

// A hash of everything SameSubtree compares: equal subtrees hash alike.
size_t SubtreeHash(const pugi::xml_node &node);

// All text below a node, joined in document order.
std::string TextOf(const pugi::xml_node &node);

// Whether the element is a card; every other element below Cards is a category.
bool IsCardElement(const pugi::xml_node &node);

// The path of a child as the tool's paths write it: the parent's path, then the escaped
// name, "[N]" for a second or later sibling of that name, and "/" after a category.
QString ChildPath(const QString &parentPath, const pugi::xml_node &child, const ItemKey &key);

inline QString Utf8Text(std::string_view text)
{
    return TextFromUtf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}
