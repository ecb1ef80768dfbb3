#pragma once

#include "document/ItemPart.h"
#include "document/SiblingPairs.h"

#include <QString>

// Where a merge entry is: the path, what of it, and the name of that.
struct EntryAt
{
    QString path;
    ItemPart part = ItemPart::Named;
    QString name;
};

// Where one child of the merged copy goes: its parent, the child placed before it (null
// for the first place), and where the report puts what the merge did to it.
struct MergeTarget
{
    pugi::xml_node parent;
    pugi::xml_node anchor;
    EntryAt at;
};

// An item of a category (`path` is its own) or a comment, processing instruction or text
// beside the items of the element `place` names.
EntryAt ItemEntryAt(const QString &place, const QString &path, const ItemKey &key);
// A value of the card at `cardPath`, or a comment, processing instruction or text in it.
EntryAt ValueEntryAt(const QString &cardPath, const ItemKey &key);

// Moves a child of `parent` right after `anchor`, or first when the anchor is null.
void PlaceAfter(pugi::xml_node parent, const pugi::xml_node &anchor, const pugi::xml_node &node);
// Places a copy of the other copy's node after `anchor`, or first when none.
pugi::xml_node InsertCopy(pugi::xml_node parent, const pugi::xml_node &anchor,
                          const pugi::xml_node &source);
// Replaces a node of the merged copy by a copy of the other copy's node.
pugi::xml_node ReplaceWith(pugi::xml_node merged, const pugi::xml_node &source);
