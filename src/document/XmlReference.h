#pragma once

#include <string_view>

// Whether "&" at the start of the text begins a reference that reads back as what it
// says: one of the five predefined entities, or a character reference to a character XML
// can hold. "&name;" would need a declaration the document cannot have (it would be kept
// as its literal text), and a lone "&" is not XML at all.
[[nodiscard]] bool IsReadableReference(std::string_view reference);
