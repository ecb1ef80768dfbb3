#pragma once

#include "document/MarkupLook.h"

#include <optional>
#include <string_view>

// What LookAtMarkup finds in a plain text, the text nearly every safe is: start tags,
// end tags and text, an instruction at most at the very start, every '&' a reference
// that reads back as written, no "]]>" and no character XML cannot carry. One pass over
// the bytes answers all of those checks at once. Any other text (a comment, CDATA, a
// document type declaration, an attribute named twice, anything one of the checks would
// stop at) gives none: the checks must then look at it one by one.
[[nodiscard]] std::optional<MarkupLook> LookAtPlainMarkup(std::string_view text);
