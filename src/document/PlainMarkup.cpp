#include "document/PlainMarkup.h"

#include "document/XmlReference.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr size_t kNotFound = std::string_view::npos;
// A start tag with more attributes than this is left to the checks, as LookAtMarkup
// leaves it to the parsed tree.
constexpr size_t kMostAttributes = 8;

// Which bytes stop the pass, one bit for each place a byte can stand in: text (also
// inside an end tag or an instruction), a start tag outside its values, a quoted value.
// Every other byte is passed over without a look.
enum StopIn : unsigned char { kInText = 1, kInTag = 2, kInValue = 4 };

constexpr auto kStops = [] {
    constexpr unsigned char kEverywhere = kInText | kInTag | kInValue;
    std::array<unsigned char, 256> stops{};
    // Control characters, and the lead byte of U+FFFE and U+FFFF.
    for (size_t byte = 0; byte < 0x20; ++byte)
        stops[byte] = kEverywhere;
    stops['\t'] = stops['\n'] = stops['\r'] = 0;
    stops[0xEF] = kEverywhere;
    stops['&'] = stops['>'] = kEverywhere;
    stops['<'] = kInText | kInValue;
    stops['"'] = stops['\''] = kInTag | kInValue;
    return stops;
}();

// What the pass over one part of a text found: whether the part is plain, and the level
// of elements at its end, the lowest one after an end tag and the deepest one a start tag
// opened, each counted from the level at its start.
struct PartLook
{
    bool plain = false;
    int depth = 0;
    int lowest = 0;
    int deepest = 0;
};

// The pass over the part of a text from `begin`, where markup starts or the text does, to
// `end`, where markup starts again or the text ends.
class PlainPass
{
public:
    PlainPass(std::string_view text, size_t begin, size_t end)
        : m_text(text)
        , m_begin(begin)
        , m_end(end)
    {}

    PartLook Run();

private:
    // Where the next byte that stops in `stops` lies from `at`, or the text's size.
    size_t Skip(size_t at, unsigned char stops) const
    {
        // Locals: a byte read through the text could otherwise be the view itself.
        const char *const data = m_text.data();
        const size_t size = m_text.size();
        while (at < size && (kStops[static_cast<unsigned char>(data[at])] & stops) == 0)
            ++at;
        return at;
    }

    bool Passes(size_t at) const;
    size_t PassMarkup(size_t at);
    size_t PassStartTag(size_t at);
    size_t PassValue(size_t at, char quote) const;
    size_t PassEndTag(size_t at);
    size_t PassInstruction(size_t at) const;

    std::string_view m_text;
    size_t m_begin;
    size_t m_end;
    int m_depth = 0;
    int m_lowest = 0;
    int m_deepest = 0;
};

// Whether a stop other than markup and quotes is one the checks let pass: a readable
// reference, a '>' that does not end "]]>", a character XML can carry.
bool PlainPass::Passes(size_t at) const
{
    switch (m_text[at]) {
    case '&':
        return IsReadableReference(m_text.substr(at));
    case '>':
        return at < 2 || m_text[at - 1] != ']' || m_text[at - 2] != ']';
    case '\xEF':
        return m_text.size() - at < 3 || m_text[at + 1] != '\xBF'
               || (m_text[at + 2] != '\xBE' && m_text[at + 2] != '\xBF');
    default:
        return false; // a control character
    }
}

// From the '<' at `at`: where the markup ends, or npos when the pass cannot read it.
size_t PlainPass::PassMarkup(size_t at)
{
    const char next = at + 1 < m_text.size() ? m_text[at + 1] : '\0';
    const size_t start = m_text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (next == '!')
        return kNotFound;
    if (next == '?')
        return at == start ? PassInstruction(at) : kNotFound;
    if (next == '/') {
        m_lowest = std::min(m_lowest, --m_depth);
        return PassEndTag(at);
    }
    return PassStartTag(at);
}

size_t PlainPass::PassStartTag(size_t at)
{
    // Left unset: clearing them for every tag costs more than the rest of its look.
    const char *nameStarts[kMostAttributes];
    size_t nameSizes[kMostAttributes];
    size_t count = 0;
    for (size_t index = Skip(at + 1, kInTag); index < m_text.size(); index = Skip(index, kInTag)) {
        const char character = m_text[index];
        if (character == '>') {
            if (!Passes(index))
                return kNotFound;
            m_deepest = std::max(m_deepest, m_depth + 1);
            if (m_text[index - 1] != '/')
                ++m_depth;
            return index + 1;
        }
        if (character != '"' && character != '\'') {
            if (!Passes(index))
                return kNotFound;
            ++index;
            continue;
        }
        const std::string_view name = AttributeNameBefore(m_text, at, index);
        if (name.empty() || count == kMostAttributes)
            return kNotFound;
        for (size_t other = 0; other < count; ++other) {
            if (name == std::string_view(nameStarts[other], nameSizes[other]))
                return kNotFound;
        }
        nameStarts[count] = name.data();
        nameSizes[count++] = name.size();
        const size_t close = PassValue(index + 1, character);
        if (close == kNotFound)
            return kNotFound;
        index = close + 1;
    }
    return kNotFound;
}

// Where the value from `at` ends at its closing quote, or npos.
size_t PlainPass::PassValue(size_t at, char quote) const
{
    for (size_t index = Skip(at, kInValue); index < m_text.size(); index = Skip(index, kInValue)) {
        const char character = m_text[index];
        if (character == quote)
            return index;
        // A '<' in a value is not well-formed.
        if (character == '<' || (character != '"' && character != '\'' && !Passes(index)))
            return kNotFound;
        ++index;
    }
    return kNotFound;
}

size_t PlainPass::PassEndTag(size_t at)
{
    for (size_t index = Skip(at + 2, kInText); index < m_text.size();
         index = Skip(index, kInText)) {
        if (m_text[index] == '<' || !Passes(index))
            return kNotFound;
        if (m_text[index] == '>')
            return index + 1;
        ++index;
    }
    return kNotFound;
}

// An instruction (an XML declaration) ends at the first "?>" after its "<?".
size_t PlainPass::PassInstruction(size_t at) const
{
    for (size_t index = Skip(at + 2, kInText); index < m_text.size();
         index = Skip(index, kInText)) {
        if (m_text[index] == '<' || !Passes(index))
            return kNotFound;
        if (m_text[index] == '>' && index >= at + 3 && m_text[index - 1] == '?')
            return index + 1;
        ++index;
    }
    return kNotFound;
}

PartLook PlainPass::Run()
{
    for (size_t at = Skip(m_begin, kInText); at < m_end; at = Skip(at, kInText)) {
        if (m_text[at] == '<') {
            at = PassMarkup(at);
            // Markup that runs on into the next part is not read the same way there.
            if (at == kNotFound || at > m_end)
                return {};
            continue;
        }
        if (!Passes(at))
            return {};
        ++at;
    }
    return {true, m_depth, m_lowest, m_deepest};
}

// A large text is looked at in parts side by side, each from a '<' on: where that '<'
// turns out to lie inside markup, the part before it does not end plain.
constexpr size_t kLeastPartBytes = size_t(1) << 20;
constexpr unsigned int kMostParts = 4;

std::vector<size_t> PartStarts(std::string_view text)
{
    const unsigned int threads = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::min<size_t>({kMostParts, threads, text.size() / kLeastPartBytes});
    std::vector<size_t> starts{0};
    for (size_t part = 1; part < parts; ++part) {
        const size_t start
            = text.find('<', std::max(starts.back() + 1, part * text.size() / parts));
        if (start == kNotFound)
            break;
        starts.push_back(start);
    }
    return starts;
}

std::vector<PartLook> LookAtParts(std::string_view text, const std::vector<size_t> &starts)
{
    std::vector<PartLook> parts(starts.size());
    const auto look = [&](size_t part) {
        const size_t end = part + 1 < starts.size() ? starts[part + 1] : text.size();
        parts[part] = PlainPass(text, starts[part], end).Run();
    };
    std::vector<std::thread> helpers;
    size_t part = 1;
    try {
        for (; part < starts.size(); ++part)
            helpers.emplace_back(look, part);
    } catch (const std::system_error &) {
        // No more threads to be had: the rest are looked at here.
    }
    for (size_t rest = part; rest < starts.size(); ++rest)
        look(rest);
    look(0);
    for (std::thread &helper : helpers)
        helper.join();
    return parts;
}

} // namespace

std::optional<MarkupLook> LookAtPlainMarkup(std::string_view text)
{
    // The parts' levels add up to the text's, counted from its start.
    int level = 0;
    int deepest = 0;
    for (const PartLook &part : LookAtParts(text, PartStarts(text))) {
        if (!part.plain || level + part.lowest < 0)
            return std::nullopt;
        deepest = std::max(deepest, level + part.deepest);
        level += part.depth;
    }
    if (level != 0)
        return std::nullopt;
    MarkupLook look;
    look.nesting = std::max(0, deepest - 1);
    return look;
}
