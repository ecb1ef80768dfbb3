#pragma once

#include "document/MergeReport.h"
#include "document/SafeDocument.h"

// The merged safe and what the merge took into it from the other copy.
struct [[nodiscard]] MergeResult
{
    SafeDocument document;
    MergeReport report;
};

// Merges two copies of a safe into a new document, leaving all three inputs as they were.
// With `base` (the copy both started from) it is a three-way merge: a change made in one
// copy is taken, an item deleted in one copy and unchanged in the other goes, and an order
// changed in one copy only is taken from it. With a null base every item and value of
// either copy is kept, in ours's order. Categories and cards are matched inside their
// category by kind and name, values inside a card by name, a category's description as
// one of its values; among several of one kind and name, equal ones match first and the
// rest by their order. Comments, processing instructions and text are matched by their
// content, attributes by name. A value both copies changed keeps ours in place and theirs
// beside it under the name followed by " (other copy)", unless the password history tells
// which one is newer. The report names every change it took and every conflict; a report
// without entries tells whether the copies differ. The same inputs always give the same
// document; a copy merged with itself, or merged again with the same copy, is unchanged.
MergeResult MergeSafes(const SafeDocument &base, const SafeDocument &ours,
                       const SafeDocument &theirs);

// The same merge made in `ours` itself, for a caller that has no further use for the copy
// as it was: no copy of it is made, so the merge holds no more than the three inputs.
// `ours` must hold a tree of its own, shared with neither `base` nor `theirs`.
[[nodiscard]] MergeReport MergeIntoOurs(const SafeDocument &base, const SafeDocument &ours,
                                        const SafeDocument &theirs);
