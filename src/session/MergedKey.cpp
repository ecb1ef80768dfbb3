/*
 * Compares the two keys with each other, then each with the base.
 */
#include "session/MergedKey.h"

KeySide ChooseMergedKey(const std::optional<SafeKey> &base, const SafeKey &ours,
                        const SafeKey &theirs)
{
    if (ours.SameAs(theirs))
        return KeySide::Ours;
    if (!base)
        return KeySide::Conflict;
    const bool oursChanged = !ours.SameAs(*base);
    const bool theirsChanged = !theirs.SameAs(*base);
    if (!theirsChanged)
        return KeySide::Ours;
    if (!oursChanged)
        return KeySide::Theirs;
    // Both left the base and differ, as equal keys returned at the top.
    return KeySide::Conflict;
}
