#pragma once

#include <QString>

// What a merge entry or a difference is about at its place.
enum class ItemPart {
    Named,                 // the category or card, or the value its name gives
    Attribute,             // an attribute of the element, by name
    Comment,               // a comment
    ProcessingInstruction, // a processing instruction, by its target
    Text,                  // text beside the items
    Order,                 // the order of what the element holds
};

// A place with the part it is about, as reports and differences write it: the path with
// ": " and the value's name for a value ("Web/Mail: User"), or with the part
// ("Web/Mail: attribute Color", "Web/: a comment"); the part alone where the path is
// empty, as for a comment beside the root element.
QString PartPlace(const QString &path, ItemPart part, const QString &name);
