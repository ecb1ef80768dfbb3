#include "document/XmlOutput.h"

#include <cstring>
#include <string_view>

namespace {

// Collects pugixml's output chunks.
class ByteArrayWriter final : public pugi::xml_writer
{
public:
    explicit ByteArrayWriter(QByteArray *out)
        : m_out(out)
    {}
    void write(const void *data, size_t size) override
    {
        m_out->append(static_cast<const char *>(data), static_cast<qsizetype>(size));
    }

private:
    QByteArray *m_out;
};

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

// Rewrites the printed text in one pass: forbidden control references and the
// non-characters U+FFFE/U+FFFF become U+FFFD, and a raw carriage return in text content,
// which a reader would turn into a line feed, becomes a reference.
QByteArray Mend(std::string_view text)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(text.size() + text.size() / 16 + 16));
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r') {
            out.append(kCarriageReturn.data(), kCarriageReturn.size());
            ++i;
            continue;
        }
        if (c == '&' && i + 1 < text.size() && text[i + 1] == '#') {
            const size_t length = ControlReferenceLength(text, i);
            if (length != 0 && !IsAllowedControl(text.substr(i, length))) {
                out.append(kReplacementCharacter.data(), kReplacementCharacter.size());
                i += length;
                continue;
            }
        }
        if (c == '\xEF' && text.size() - i >= 3 && text[i + 1] == '\xBF'
            && (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
            out.append(kUtf8Replacement.data(), kUtf8Replacement.size());
            i += 3;
            continue;
        }
        out.append(c);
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
    const std::string_view view(printed.constData(), static_cast<size_t>(printed.size()));
    if (!NeedsMending(view))
        return printed;
    return Mend(view);
}
