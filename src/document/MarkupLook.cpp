#include "document/MarkupLook.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr size_t kNotFound = std::string_view::npos;
// A start tag with more attributes than this is left to the parsed tree.
constexpr size_t kMostAttributes = 8;

constexpr auto kTagStops = [] {
    std::array<bool, 256> stops{};
    stops['>'] = stops['"'] = stops['\''] = true;
    return stops;
}();

// Where the markup at `at` that is not a start tag ends: after its "-->", "]]>", "?>" or,
// for an end tag, its '>'; npos when it does not end. A document type declaration is
// passed over by its first two characters: the parser skips it on its own.
size_t EndOfOtherMarkup(std::string_view text, size_t at)
{
    const std::string_view rest = text.substr(at);
    const auto after = [&text, at](std::string_view close, size_t skip) {
        const size_t found = text.find(close, at + skip);
        return found == kNotFound ? found : found + close.size();
    };
    // An end tag holds no attribute: half of a safe's tags end at their first '>'.
    if (rest.starts_with("</"))
        return after(">", 2);
    if (rest.starts_with("<!--"))
        return after("-->", 4);
    if (rest.starts_with("<![CDATA["))
        return after("]]>", 9);
    if (rest.starts_with("<?"))
        return after("?>", 2);
    return at + 2;
}

// Whether "<?xml" at `at` begins the XML declaration (any letter case: the name is
// reserved), which may only stand at the very start of the document.
bool IsDeclarationAt(std::string_view text, size_t at)
{
    if (text.size() - at < 6 || text[at + 1] != '?')
        return false;
    const std::string_view name = text.substr(at + 2, 3);
    const bool named
        = (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l';
    const char next = text[at + 5];
    return named && (next == '?' || next == ' ' || next == '\t' || next == '\r' || next == '\n');
}

bool IsSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// A start tag read to its end: where it ends (npos when it does not), a '<' inside a
// quoted value, whether it closes itself, and whether it names an attribute twice.
struct StartTag
{
    size_t end = kNotFound;
    bool badValue = false;
    bool selfClosing = false;
    bool repeatedAttribute = false;
    bool readable = true;
};

StartTag ReadStartTag(std::string_view text, size_t at)
{
    StartTag tag;
    std::array<std::string_view, kMostAttributes> names;
    size_t count = 0;
    for (size_t index = at + 1; index < text.size(); ++index) {
        const char character = text[index];
        if (!kTagStops[static_cast<unsigned char>(character)])
            continue;
        if (character == '>') {
            tag.end = index + 1;
            tag.selfClosing = text[index - 1] == '/';
            return tag;
        }
        const std::string_view name = AttributeNameBefore(text, at, index);
        tag.readable = tag.readable && !name.empty() && count < names.size();
        if (tag.readable) {
            tag.repeatedAttribute
                = tag.repeatedAttribute
                  || std::find(names.begin(), names.begin() + count, name) != names.begin() + count;
            names[count++] = name;
        }
        const size_t close = text.find(character, index + 1);
        if (close == kNotFound)
            return tag;
        tag.badValue = std::memchr(text.data() + index + 1, '<', close - index - 1) != nullptr;
        if (tag.badValue) {
            tag.end = close;
            return tag;
        }
        index = close;
    }
    return tag;
}

// Reads the markup at `at` that is not a start tag (it starts with "</", "<!" or "<?"),
// counting what it tells in `look`; where it ends.
size_t ReadOtherMarkup(std::string_view text, size_t at, int &depth, MarkupLook &look)
{
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("</")) {
        --depth;
        look.sure = look.sure && depth >= 0;
    } else if (rest.starts_with("<![CDATA[")) {
        look.hasCdata = true;
    } else if (rest.starts_with("<!") && !rest.starts_with("<!--")) {
        look.sure = false; // a document type declaration, which the parser skips its own way
    }
    return EndOfOtherMarkup(text, at);
}

} // namespace

std::string_view AttributeNameBefore(std::string_view text, size_t tag, size_t quote)
{
    const size_t first = tag + 1; // where the element's own name starts
    size_t at = quote;
    while (at > first && IsSpace(text[at - 1]))
        --at;
    if (at <= first || text[at - 1] != '=')
        return {};
    --at;
    while (at > first && IsSpace(text[at - 1]))
        --at;
    const size_t end = at;
    while (at > first && !IsSpace(text[at - 1])
           && !kTagStops[static_cast<unsigned char>(text[at - 1])])
        --at;
    if (at == first || !IsSpace(text[at - 1]) || at == end)
        return {};
    return text.substr(at, end - at);
}

MarkupLook LookAtMarkup(std::string_view text)
{
    MarkupLook look;
    const size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    int depth = 0;
    int deepest = 0;
    for (size_t at = text.find('<'); at != kNotFound;) {
        if (at != start && IsDeclarationAt(text, at)) {
            look.illFormed = true;
            return look;
        }
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        size_t end = kNotFound;
        if (next == '/' || next == '!' || next == '?') {
            end = ReadOtherMarkup(text, at, depth, look);
        } else {
            const StartTag tag = ReadStartTag(text, at);
            if (tag.badValue) {
                look.illFormed = true;
                return look;
            }
            end = tag.end;
            look.sure = look.sure && tag.readable;
            look.repeatedAttribute = look.repeatedAttribute || tag.repeatedAttribute;
            deepest = std::max(deepest, depth + 1);
            if (!tag.selfClosing)
                ++depth;
        }
        if (end == kNotFound) {
            look.sure = false; // unfinished markup: the parser itself refuses it
            return look;
        }
        at = text.find('<', end);
    }
    look.sure = look.sure && depth == 0;
    look.nesting = std::max(0, deepest - 1);
    return look;
}
