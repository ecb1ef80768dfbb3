#pragma once

#include "document/SiblingPairs.h"

#include <cstddef>
#include <vector>

// No child of that copy.
constexpr size_t kNoChild = static_cast<size_t>(-1);

// One child as the copies hold it: indices into the base's, the first and the second
// copy's children; kNoChild where that copy lacks it.
struct SiblingUnit
{
    size_t base = kNoChild;
    size_t first = kNoChild;
    size_t second = kNoChild;
};

// How the order of the children both copies hold compares.
enum class OrderChange {
    Same,            // the same in both copies, or only the first copy changed it
    TakenFromSecond, // only the second copy changed it since the base: its order is used
    BothChanged,     // both changed it since the base, each its own way: the first's is used
    Differs,         // without a base the copies hold them in different orders
};

// The children of one node in the base and two copies, lined up.
struct AlignedSiblings
{
    std::vector<KeyedChild> base;
    std::vector<KeyedChild> first;
    std::vector<KeyedChild> second;
    // Every child either copy holds, in the order of the result: the order of the first
    // copy, or of the second when it alone changed it; a child only the other copy holds
    // comes right after its nearest preceding sibling there that both hold, else right
    // before its nearest following one, else last. Children only the base holds are left
    // out.
    std::vector<SiblingUnit> units;
    OrderChange order = OrderChange::Same;
};

// Lines up the children of the base (none for a two-way comparison) and the two copies.
// Children stand for each other only with the same key less its occurrence: among several
// of one kind and name, equal subtrees match first, so deleting the first of two cards of
// one name leaves the second matched with the second; the rest match in their order.
AlignedSiblings AlignSiblings(std::vector<KeyedChild> base, std::vector<KeyedChild> first,
                              std::vector<KeyedChild> second, bool hasBase);
