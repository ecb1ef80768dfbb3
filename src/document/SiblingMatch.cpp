#include "document/SiblingMatch.h"

#include <unordered_map>
#include <utility>

namespace {

using Indices = std::vector<size_t>;

// The children of one key less its occurrence in each copy, by index in document order.
struct Group
{
    Indices base;
    Indices first;
    Indices second;
};

// How the children of the copies stand for each other.
struct Matches
{
    Indices firstOfBase;   // per child of the base: the first copy's, or kNoChild
    Indices secondOfBase;  // per child of the base: the second copy's, or kNoChild
    Indices secondOfFirst; // per child of the first copy that no base child stands for
};

ItemKey GroupKey(const KeyedChild &child)
{
    ItemKey key = child.key;
    key.occurrence = 1;
    return key;
}

std::vector<Group> GroupChildren(AlignedSiblings &aligned)
{
    std::vector<Group> groups;
    std::unordered_map<ItemKey, size_t, ItemKeyHash> index;
    index.reserve(aligned.first.size() + aligned.second.size());
    // The place of a child in its group is its occurrence among its siblings.
    const auto add = [&](std::vector<KeyedChild> &children, Indices Group::*member) {
        for (size_t at = 0; at < children.size(); ++at) {
            const auto [slot, inserted] = index.try_emplace(GroupKey(children[at]), groups.size());
            if (inserted)
                groups.emplace_back();
            Indices &group = groups[slot->second].*member;
            group.push_back(at);
            children[at].key.occurrence = static_cast<int>(group.size());
        }
    };
    add(aligned.base, &Group::base);
    add(aligned.first, &Group::first);
    add(aligned.second, &Group::second);
    return groups;
}

// The children of a list that `used` does not mark.
Indices Free(const Indices &indices, const std::vector<bool> &used)
{
    Indices free;
    for (const size_t at : indices) {
        if (!used[at])
            free.push_back(at);
    }
    return free;
}

// Pairs children with equal subtrees, found by their hash, each the earliest free one;
// marks the paired children used and records them in `match`.
void PairEqual(const std::vector<KeyedChild> &from, const Indices &fromGroup,
               const std::vector<KeyedChild> &to, const Indices &toGroup,
               std::vector<bool> *fromUsed, std::vector<bool> *toUsed, Indices *match)
{
    // Each hash's children, the earliest last, to be taken from the back.
    std::unordered_map<size_t, Indices> byHash;
    for (auto at = toGroup.rbegin(); at != toGroup.rend(); ++at) {
        if (!(*toUsed)[*at])
            byHash[SubtreeHash(to[*at].node)].push_back(*at);
    }
    for (const size_t at : fromGroup) {
        if ((*fromUsed)[at])
            continue;
        const auto found = byHash.find(SubtreeHash(from[at].node));
        Indices *candidates = found == byHash.end() ? nullptr : &found->second;
        for (size_t index = candidates ? candidates->size() : 0; index-- > 0;) {
            const size_t candidate = (*candidates)[index];
            if (!SameSubtree(from[at].node, to[candidate].node))
                continue; // two subtrees that only share their hash
            (*match)[at] = candidate;
            (*fromUsed)[at] = true;
            (*toUsed)[candidate] = true;
            candidates->erase(candidates->begin() + static_cast<std::ptrdiff_t>(index));
            break;
        }
    }
}

// Pairs the free children of two lists in their order.
void PairInOrder(const Indices &fromGroup, const Indices &toGroup, std::vector<bool> *fromUsed,
                 std::vector<bool> *toUsed, Indices *match)
{
    const Indices from = Free(fromGroup, *fromUsed);
    const Indices to = Free(toGroup, *toUsed);
    for (size_t at = 0; at < from.size() && at < to.size(); ++at) {
        (*match)[from[at]] = to[at];
        (*fromUsed)[from[at]] = true;
        (*toUsed)[to[at]] = true;
    }
}

// Which children stand for each other. Among several of one kind and name, equal subtrees
// match first, with the base and then between the copies (so a child both copies hold
// alike is one child, whatever became of the base's), then the rest in their order.
Matches MatchChildren(AlignedSiblings &aligned)
{
    const size_t baseCount = aligned.base.size();
    Matches matches{Indices(baseCount, kNoChild), Indices(baseCount, kNoChild),
                    Indices(aligned.first.size(), kNoChild)};
    std::vector<bool> baseToFirst(baseCount, false);
    std::vector<bool> baseToSecond(baseCount, false);
    std::vector<bool> firstUsed(aligned.first.size(), false);
    std::vector<bool> secondUsed(aligned.second.size(), false);
    for (const Group &group : GroupChildren(aligned)) {
        const bool single
            = group.base.size() <= 1 && group.first.size() <= 1 && group.second.size() <= 1;
        if (!single) {
            PairEqual(aligned.base, group.base, aligned.first, group.first, &baseToFirst,
                      &firstUsed, &matches.firstOfBase);
            PairEqual(aligned.base, group.base, aligned.second, group.second, &baseToSecond,
                      &secondUsed, &matches.secondOfBase);
            PairEqual(aligned.first, group.first, aligned.second, group.second, &firstUsed,
                      &secondUsed, &matches.secondOfFirst);
        }
        PairInOrder(group.base, group.first, &baseToFirst, &firstUsed, &matches.firstOfBase);
        PairInOrder(group.base, group.second, &baseToSecond, &secondUsed, &matches.secondOfBase);
        PairInOrder(group.first, group.second, &firstUsed, &secondUsed, &matches.secondOfFirst);
    }
    return matches;
}

// The units every copy holds, in the order of one copy's children.
std::vector<size_t> CommonOrder(const std::vector<size_t> &unitOfChild,
                                const std::vector<SiblingUnit> &units, bool hasBase)
{
    std::vector<size_t> order;
    for (const size_t unit : unitOfChild) {
        const SiblingUnit &held = units[unit];
        if (held.first != kNoChild && held.second != kNoChild
            && (!hasBase || held.base != kNoChild)) {
            order.push_back(unit);
        }
    }
    return order;
}

// Which copy's order the result follows, and how the orders compare.
std::pair<bool, OrderChange> ChooseOrder(const std::vector<size_t> &unitOfFirst,
                                         const std::vector<size_t> &unitOfSecond,
                                         const std::vector<SiblingUnit> &units, bool hasBase)
{
    const std::vector<size_t> first = CommonOrder(unitOfFirst, units, hasBase);
    const std::vector<size_t> second = CommonOrder(unitOfSecond, units, hasBase);
    if (first == second)
        return {true, OrderChange::Same};
    if (!hasBase)
        return {true, OrderChange::Differs};
    // The base's units come first, in the base's order.
    std::vector<size_t> base;
    for (size_t unit = 0; unit < units.size() && units[unit].base != kNoChild; ++unit) {
        if (units[unit].first != kNoChild && units[unit].second != kNoChild)
            base.push_back(unit);
    }
    if (first == base)
        return {false, OrderChange::TakenFromSecond};
    if (second == base)
        return {true, OrderChange::Same};
    return {true, OrderChange::BothChanged};
}

// Puts the units in the order of one copy, with those only the other copy holds after
// their nearest preceding sibling there; those that no sibling both hold precedes go
// before the nearest following one, or last when the copies share no sibling.
std::vector<SiblingUnit> OrderUnits(const std::vector<SiblingUnit> &units,
                                    const std::vector<size_t> &primary,
                                    const std::vector<size_t> &secondary, bool primaryIsFirst)
{
    const auto inPrimary = [&](size_t unit) {
        return (primaryIsFirst ? units[unit].first : units[unit].second) != kNoChild;
    };
    std::vector<std::vector<size_t>> following(units.size());
    std::vector<size_t> leading;
    size_t anchor = kNoChild;
    size_t firstShared = kNoChild;
    for (const size_t unit : secondary) {
        if (inPrimary(unit)) {
            anchor = unit;
            firstShared = firstShared == kNoChild ? unit : firstShared;
        } else if (anchor == kNoChild) {
            leading.push_back(unit);
        } else {
            following[anchor].push_back(unit);
        }
    }
    std::vector<size_t> order;
    order.reserve(units.size());
    for (const size_t unit : primary) {
        if (unit == firstShared)
            order.insert(order.end(), leading.begin(), leading.end());
        order.push_back(unit);
        order.insert(order.end(), following[unit].begin(), following[unit].end());
    }
    if (firstShared == kNoChild)
        order.insert(order.end(), leading.begin(), leading.end());
    std::vector<SiblingUnit> ordered;
    ordered.reserve(order.size());
    for (const size_t unit : order)
        ordered.push_back(units[unit]);
    return ordered;
}

bool SameKeys(const std::vector<KeyedChild> &first, const std::vector<KeyedChild> &second)
{
    if (first.size() != second.size())
        return false;
    for (size_t at = 0; at < first.size(); ++at) {
        if (!(first[at].key == second[at].key))
            return false;
    }
    return true;
}

// Where the copies hold the same children, each of its own kind and name, in the same
// order, as they mostly do, child i stands for child i and nothing is looked up.
bool AlignAlike(AlignedSiblings &aligned, bool hasBase)
{
    if ((hasBase && !SameKeys(aligned.base, aligned.first))
        || !SameKeys(aligned.first, aligned.second) || !NumberOccurrences(&aligned.first)) {
        return false;
    }
    aligned.units.reserve(aligned.first.size());
    for (size_t at = 0; at < aligned.first.size(); ++at)
        aligned.units.push_back({hasBase ? at : kNoChild, at, at});
    return true;
}

} // namespace

AlignedSiblings AlignSiblings(std::vector<KeyedChild> base, std::vector<KeyedChild> first,
                              std::vector<KeyedChild> second, bool hasBase)
{
    AlignedSiblings aligned{std::move(base), std::move(first), std::move(second), {}, {}};
    if (AlignAlike(aligned, hasBase))
        return aligned;
    std::vector<SiblingUnit> units;
    std::vector<size_t> unitOfFirst(aligned.first.size(), kNoChild);
    std::vector<size_t> unitOfSecond(aligned.second.size(), kNoChild);
    const auto add = [&](const SiblingUnit &unit) {
        if (unit.first != kNoChild)
            unitOfFirst[unit.first] = units.size();
        if (unit.second != kNoChild)
            unitOfSecond[unit.second] = units.size();
        units.push_back(unit);
    };
    const Matches matches = MatchChildren(aligned);
    for (size_t at = 0; at < aligned.base.size(); ++at)
        add({at, matches.firstOfBase[at], matches.secondOfBase[at]});
    for (size_t at = 0; at < aligned.first.size(); ++at) {
        if (unitOfFirst[at] == kNoChild)
            add({kNoChild, at, matches.secondOfFirst[at]});
    }
    for (size_t at = 0; at < aligned.second.size(); ++at) {
        if (unitOfSecond[at] == kNoChild)
            add({kNoChild, kNoChild, at});
    }
    const auto [primaryIsFirst, order] = ChooseOrder(unitOfFirst, unitOfSecond, units, hasBase);
    aligned.order = order;
    aligned.units = primaryIsFirst ? OrderUnits(units, unitOfFirst, unitOfSecond, true)
                                   : OrderUnits(units, unitOfSecond, unitOfFirst, false);
    return aligned;
}
