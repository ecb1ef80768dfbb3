#include "document/XmlOutput.h"

#include "security/SecretMemory.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Collects pugixml's output chunks. The text grows by hand, so that each smaller buffer it
// outgrows is wiped before it is let go of.
class ByteArrayWriter final : public pugi::xml_writer
{
public:
    explicit ByteArrayWriter(QByteArray *out)
        : m_out(out)
    {}
    void write(const void *data, size_t size) override
    {
        const qsizetype count = static_cast<qsizetype>(size);
        if (m_out->size() + count > m_out->capacity())
            Grow(m_out->size() + count);
        m_out->append(static_cast<const char *>(data), count);
    }

private:
    void Grow(qsizetype needed)
    {
        QByteArray larger;
        larger.reserve(std::max(needed, m_out->capacity() * 2));
        larger.append(*m_out);
        WipeBytes(*m_out);
        *m_out = std::move(larger);
    }

    QByteArray *m_out;
};

// pugixml prints through a buffer in its own stack frame, which stays in the stack's unused
// part after the print returns. A frame at least as large, wiped, overwrites it.
constexpr size_t kPrinterStackBytes = 64 * 1024;

[[gnu::noinline]] void WipeUnusedStack()
{
    unsigned char frame[kPrinterStackBytes];
    WipeMemory(frame, sizeof frame);
}

constexpr std::string_view kReplacementCharacter = "&#xFFFD;";
constexpr std::string_view kCarriageReturn = "&#13;";
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

bool NeedsMending(std::string_view text)
{
    return text.find('\r') != std::string_view::npos || text.find("&#") != std::string_view::npos
           || text.find("\xEF\xBF\xBE") != std::string_view::npos
           || text.find("\xEF\xBF\xBF") != std::string_view::npos;
}

// pugixml writes control characters as two-digit references such as "&#01;", which XML
// 1.0 forbids except for tab, line feed and carriage return (pugixml uses those in
// attributes). The length of the reference at `at`, or 0 when it is not one of these.
size_t ControlReferenceLength(std::string_view text, size_t at)
{
    if (text.size() - at < 5 || text[at + 4] != ';')
        return 0;
    const char tens = text[at + 2];
    const char ones = text[at + 3];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return 0;
    return 5;
}

bool IsAllowedControl(std::string_view reference)
{
    return reference == "&#09;" || reference == "&#10;" || reference == "&#13;";
}

// A comment or a processing instruction starting at `at` reads its text literally, so it is
// written back byte for byte: where it ends, or `at` when none starts there.
size_t EndOfVerbatim(std::string_view text, size_t at)
{
    const std::string_view rest = text.substr(at);
    const std::string_view close = rest.starts_with("<!--") ? "-->"
                                   : rest.starts_with("<?") ? "?>"
                                                            : "";
    if (close.empty())
        return at;
    const size_t found = text.find(close, at + 2);
    return found == std::string_view::npos ? text.size() : found + close.size();
}

// Rewrites the printed text in one pass, comments and processing instructions aside: forbidden
// control references and the non-characters U+FFFE/U+FFFF become U+FFFD, and a raw carriage return
// in text content, which a reader would turn into a line feed, becomes a reference.
QByteArray Mend(std::string_view text)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(text.size() + text.size() / 16 + 16));
    ByteArrayWriter writer(&out);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '<') {
            const size_t end = EndOfVerbatim(text, i);
            if (end != i) {
                writer.write(text.data() + i, end - i);
                i = end;
                continue;
            }
        }
        if (c == '\r') {
            writer.write(kCarriageReturn.data(), kCarriageReturn.size());
            ++i;
            continue;
        }
        if (c == '&' && i + 1 < text.size() && text[i + 1] == '#') {
            const size_t length = ControlReferenceLength(text, i);
            if (length != 0 && !IsAllowedControl(text.substr(i, length))) {
                writer.write(kReplacementCharacter.data(), kReplacementCharacter.size());
                i += length;
                continue;
            }
        }
        if (c == '\xEF' && text.size() - i >= 3 && text[i + 1] == '\xBF'
            && (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
            writer.write(kUtf8Replacement.data(), kUtf8Replacement.size());
            i += 3;
            continue;
        }
        writer.write(&c, 1);
        ++i;
    }
    return out;
}

} // namespace

QByteArray PrintNode(const pugi::xml_node &node, qsizetype expectedSize)
{
    QByteArray printed;
    if (!node)
        return printed;
    printed.reserve(expectedSize);
    ByteArrayWriter writer(&printed);
    node.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    WipeUnusedStack();
    const std::string_view view(printed.constData(), static_cast<size_t>(printed.size()));
    if (!NeedsMending(view))
        return printed;
    QByteArray mended = Mend(view);
    WipeBytes(printed);
    return mended;
}
