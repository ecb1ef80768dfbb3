#pragma once

#include "storage/SafeKey.h"

#include <optional>

// Which copy's key a merged safe is written under: the format, the parameters and the
// password go together.
enum class KeySide {
    Ours,     // ours is kept: the other copy did not change its key, or both agree
    Theirs,   // the other copy changed the key since the base, and ours did not
    Conflict, // both changed it differently, or without a base the two differ: ask
};

// The key of a merge of `ours` and `theirs` that started from `base` (none in a two-way
// merge), so that a merge never takes back a change of format, parameters or password:
// the side that changed the key since the base wins.
KeySide ChooseMergedKey(const std::optional<SafeKey> &base, const SafeKey &ours,
                        const SafeKey &theirs);
