#pragma once

#include <QString>

class SafeView;

// Which card found by the search to go to from the tree's current item.
enum class HitStep { First, Next, Previous };

// Shows in the tree only the cards that hold the text (secret values only while values are
// shown), with their categories; an empty text shows the whole safe again, where it was.
void ApplySearch(SafeView &views, const QString &text);
// Shows the search again after "Show Values" changed what it may look into, or after a
// change of the safe: a card that no longer holds the text goes, one that now does comes.
void RefreshSearch(SafeView &views);
// Shows the search again once a command changed the safe; the item the command made
// current (the card added, renamed, pasted or edited) stays shown and current even when
// the search does not find it, until the searched text changes.
void RefreshSearchAfterEdit(SafeView &views);
// Makes a card the tree shows current: the first, or the next or previous one after the
// current item in display order, wrapping. Gives whether the tree shows any card.
bool GoToHit(SafeView &views, HitStep step);
