#pragma once

#include "document/ItemPart.h"
#include "document/SafeDocument.h"

#include <QString>

#include <optional>
#include <vector>

// How one place differs between two copies of a safe.
enum class DifferenceKind {
    Added,   // a category or card only the second copy holds
    Removed, // a category or card only the first copy holds
    Changed, // a value (or a category's description) that differs, or only one copy holds
};

// One difference. `path` names the category or card as the tool's paths do, a category
// ending in "/"; a second or later sibling of one name gets "[N]". For a changed value,
// `valueName` names it and `before`/`after` hold its text in each copy, none where that
// copy lacks the value. With another `part` the difference is about what else the item
// holds: an attribute (Changed, `valueName` its name, `before`/`after` its text), a
// comment, processing instruction (`valueName` its target) or text only one copy holds
// (Added or Removed), or the order of its children (Changed).
struct SafeDifference
{
    DifferenceKind kind = DifferenceKind::Changed;
    bool isCategory = false;
    QString path;
    QString valueName;
    std::optional<QString> before;
    std::optional<QString> after;
    ItemPart part = ItemPart::Named;

    bool operator==(const SafeDifference &other) const = default;
};

// The differences between two copies, in the order of the tree: items and values are
// matched as MergeSafes matches them; an item only one copy holds is one difference with
// everything below it. Empty exactly when the copies hold the same.
std::vector<SafeDifference> DiffSafes(const SafeDocument &first, const SafeDocument &second);
