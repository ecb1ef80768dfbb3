/*
 * Names the place a merge entry reports and puts nodes into the merged tree. ItemEntryAt() and
 * ValueEntryAt() share one path for markup and text, which have no name of their own to report.
 * The placing functions work relative to an anchor, a child of the same parent, where null means
 * the first place.
 */
#include "document/MergeTarget.h"

#include "document/NodeCopy.h"

namespace {

// A comment, processing instruction or text beside the items of `place`.
EntryAt MarkupEntryAt(const QString &place, const ItemKey &key)
{
    switch (key.type) {
    case pugi::node_comment:
        return {place, ItemPart::Comment, {}};
    case pugi::node_pi:
        return {place, ItemPart::ProcessingInstruction, Utf8Text(key.element)};
    default:
        return {place, ItemPart::Text, {}};
    }
}

} // namespace

EntryAt ItemEntryAt(const QString &place, const QString &path, const ItemKey &key)
{
    if (!key.IsElement())
        return MarkupEntryAt(place, key);
    return {path, ItemPart::Named, {}};
}

EntryAt ValueEntryAt(const QString &cardPath, const ItemKey &key)
{
    if (!key.IsElement())
        return MarkupEntryAt(cardPath, key);
    QString name = Utf8Text(key.name);
    // Values sharing a name are told apart by number: the first "Mail" stays "Mail", the second
    // becomes "Mail[2]".
    if (key.occurrence > 1)
        name += QStringLiteral("[%1]").arg(key.occurrence);
    return {cardPath, ItemPart::Named, name};
}

void PlaceAfter(pugi::xml_node parent, const pugi::xml_node &anchor, const pugi::xml_node &node)
{
    // A node already in its place is left alone, so merging copies of equal order moves nothing.
    if (anchor ? node.previous_sibling() == anchor : node == parent.first_child())
        return;
    if (anchor)
        parent.insert_move_after(node, anchor);
    else
        parent.prepend_move(node);
}

pugi::xml_node InsertCopy(pugi::xml_node parent, const pugi::xml_node &anchor,
                          const pugi::xml_node &source)
{
    return KeepSpelling(
        anchor ? parent.insert_copy_after(source, anchor) : parent.prepend_copy(source), source);
}

pugi::xml_node ReplaceWith(pugi::xml_node merged, const pugi::xml_node &source)
{
    pugi::xml_node parent = merged.parent();
    // The copy goes in first because the old node marks the position. Removing that node destroys
    // it, so callers must go on with the returned one.
    const pugi::xml_node copy = KeepSpelling(parent.insert_copy_after(source, merged), source);
    parent.remove_child(merged);
    return copy;
}
