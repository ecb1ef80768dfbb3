#pragma once

#include <string_view>

// What one pass over the markup of a safe's raw text finds, before it is parsed.
struct MarkupLook
{
    // What the parser lets pass and XML forbids in the markup itself: a '<' in an
    // attribute value, or an XML declaration anywhere but first (after a byte-order mark
    // at most).
    bool illFormed = false;
    bool hasCdata = false;
    // What the tags tell of the elements, once the parse has taken the text: whether a
    // start tag names an attribute twice, and how many levels of elements lie below the
    // root. Not `sure` when the text holds a document type declaration, unfinished markup
    // or a tag this pass does not read; the parsed tree must then be looked at instead.
    bool sure = true;
    bool repeatedAttribute = false;
    int nesting = 0;
};

[[nodiscard]] MarkupLook LookAtMarkup(std::string_view text);
// The name of the attribute whose value starts with the quote at `quote`, in the start
// tag at `tag`: the word before the "=" before it; empty when it cannot be read so.
[[nodiscard]] std::string_view AttributeNameBefore(std::string_view text, size_t tag, size_t quote);
