/*
 * Merges the attributes of one element from another copy into the merged one, three-way with a
 * base and two-way when the base is a null node. Attributes the other copy holds go through
 * MergeTheirs, then those only the merged copy holds go through MergeOurs. Both edit the merged
 * element in place and report what they did, or nothing when there was nothing to do.
 */
#include "document/AttributeMerge.h"

#include "document/ExactUtf8.h"

#include <cstring>
#include <optional>

namespace {

constexpr char kNameAttribute[] = "Name";
constexpr char kDescriptionAttribute[] = "Descr";

bool IsMergedHere(const char *name)
{
    return std::strcmp(name, kNameAttribute) != 0 && std::strcmp(name, kDescriptionAttribute) != 0;
}

// A missing attribute equals nothing, not even another missing one, so absent and empty stay
// distinct.
bool SameValue(const pugi::xml_attribute &first, const pugi::xml_attribute &second)
{
    return first && second && std::strcmp(first.value(), second.value()) == 0;
}

// One attribute the other copy holds.
std::optional<AttributeMerge> MergeTheirs(const pugi::xml_node &base, pugi::xml_node merged,
                                          const pugi::xml_attribute &theirs)
{
    const QString name = TextFromUtf8(theirs.name());
    pugi::xml_attribute ours = merged.attribute(theirs.name());
    const pugi::xml_attribute before = base ? base.attribute(theirs.name()) : pugi::xml_attribute();
    // Either both copies agree or the other copy never changed the base value. In the second case
    // a change or removal made here stands: base 1, ours 3, theirs 1 keeps 3.
    if (SameValue(ours, theirs) || SameValue(before, theirs))
        return std::nullopt; // nothing to take
    if (!ours) {
        merged.append_attribute(theirs.name()).set_value(theirs.value());
        // The base had it, so it was removed here and changed there. The other copy's value is
        // back in place by now, and the conflict tells the user so.
        if (before)
            return AttributeMerge{MergeChange::Conflict, name, ConflictReason::DeletedHere};
        return AttributeMerge{MergeChange::Added, name, ConflictReason::None};
    }
    // Only the other copy changed it: base 1, ours 1, theirs 2 becomes 2. With base 1, ours 3,
    // theirs 2 the code falls through to the conflict and 3 stays.
    if (SameValue(before, ours)) {
        ours.set_value(theirs.value());
        return AttributeMerge{MergeChange::Changed, name, ConflictReason::None};
    }
    return AttributeMerge{MergeChange::Conflict, name,
                          base ? ConflictReason::KeptHere : ConflictReason::Differs};
}

// One attribute only the merged copy holds.
std::optional<AttributeMerge> MergeOurs(const pugi::xml_node &base, pugi::xml_node merged,
                                        const pugi::xml_attribute &ours)
{
    const QString name = TextFromUtf8(ours.name());
    const pugi::xml_attribute before = base ? base.attribute(ours.name()) : pugi::xml_attribute();
    if (!before)
        return std::nullopt; // added here, or two-way
    // Removed there but changed here: the changed value is kept and reported.
    if (!SameValue(before, ours))
        return AttributeMerge{MergeChange::Conflict, name, ConflictReason::DeletedThere};
    // Unchanged here, so the removal is taken over. The name was copied above because the
    // attribute's own string goes with it.
    merged.remove_attribute(ours);
    return AttributeMerge{MergeChange::Deleted, name, ConflictReason::None};
}

} // namespace

std::vector<AttributeMerge> MergeOtherAttributes(const pugi::xml_node &base, pugi::xml_node merged,
                                                 const pugi::xml_node &theirs)
{
    std::vector<AttributeMerge> changes;
    // Collected first and merged later, since MergeOurs may remove attributes and that must not
    // happen while the element's list is being walked.
    std::vector<pugi::xml_attribute> oursOnly;
    for (const pugi::xml_attribute &attribute : merged.attributes()) {
        if (IsMergedHere(attribute.name()) && !theirs.attribute(attribute.name()))
            oursOnly.push_back(attribute);
    }
    for (const pugi::xml_attribute &attribute : theirs.attributes()) {
        if (!IsMergedHere(attribute.name()))
            continue;
        if (const std::optional<AttributeMerge> change = MergeTheirs(base, merged, attribute))
            changes.push_back(*change);
    }
    for (const pugi::xml_attribute &attribute : oursOnly) {
        if (const std::optional<AttributeMerge> change = MergeOurs(base, merged, attribute))
            changes.push_back(*change);
    }
    return changes;
}
