#pragma once

// How many levels of elements below its root element a safe may hold. Far deeper than
// anyone files cards, and shallow enough that every walk of the tree, in the window and
// in the tool, stays quick. A deeper safe is refused when it is opened.
inline constexpr int kDeepestNesting = 1000;
