/*
 * Turns a sequence of calls into indented JSON, appending to the output at once and keeping only
 * the nesting state. Keys, values and opening brackets first pass through BeforeValue, which uses
 * the member counts and the after-key flag to decide on comma, line break and indentation. Texts
 * are escaped between two quotes. Nothing checks the order of calls: a Key must be followed by one
 * value, and each Begin needs its End.
 */
#include "cli/JsonWriter.h"

#include "document/ExactUtf8.h"
#include "document/Utf8Text.h"

namespace {

// Takes 0 to 15; 11, for example, gives 'a' + 1, which is 'b'.
char HexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

// A character below U+0020, a quote or a backslash as JSON escapes it; empty for the others.
std::string_view EscapeOf(unsigned char byte, char (&number)[6])
{
    switch (byte) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    // Bytes from 0x80 up leave here too, so multi-byte UTF-8 passes unescaped; with a signed char
    // they would be negative and look like control characters.
    if (byte >= 0x20)
        return {};
    number[0] = '\\';
    number[1] = 'u';
    number[2] = '0';
    number[3] = '0';
    number[4] = HexDigit(byte >> 4);
    number[5] = HexDigit(byte & 0xF);
    return std::string_view(number, sizeof number);
}

// A UTF-16 unit without its other half, as Qt writes it: "\ud800".
std::string_view LoneSurrogate(char16_t unit, char (&number)[6])
{
    number[0] = '\\';
    number[1] = 'u';
    for (int digit = 0; digit < 4; ++digit)
        number[2 + digit] = HexDigit((unit >> (12 - 4 * digit)) & 0xF);
    return std::string_view(number, sizeof number);
}

} // namespace

void JsonWriter::Key(std::string_view key)
{
    BeforeValue();
    m_out.Append('"');
    m_out.Append(key);
    m_out.Append("\": ");
    // Makes the next BeforeValue skip its comma and indentation, so the value stays on the key's
    // line and the pair counts as one member.
    m_afterKey = true;
}

void JsonWriter::Text(std::string_view utf8)
{
    // The QString overload replaces the whole call here, as nothing has been written yet.
    if (!Utf8Text::IsWellFormed(utf8)) {
        Text(TextFromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size()))));
        return;
    }
    BeginText();
    TextPiece(utf8);
    EndText();
}

void JsonWriter::Text(const QString &text)
{
    BeginText();
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text.at(index).unicode();
        char number[6];
        if (unit < 0x80) {
            const char byte = char(unit);
            TextPiece(std::string_view(&byte, 1));
            continue;
        }
        if (QChar::isHighSurrogate(unit) && index + 1 < text.size()
            && QChar::isLowSurrogate(text.at(index + 1).unicode())) {
            // The increment steps over the low half, which would otherwise be written again as a
            // lone surrogate.
            const char32_t pair = QChar::surrogateToUcs4(unit, text.at(++index).unicode());
            const QByteArray utf8 = QString::fromUcs4(&pair, 1).toUtf8();
            m_out.Append(std::string_view(utf8.constData(), size_t(utf8.size())));
            continue;
        }
        if (QChar::isSurrogate(unit)) {
            m_out.Append(LoneSurrogate(unit, number));
            continue;
        }
        const QByteArray utf8 = QString(QChar(unit)).toUtf8();
        m_out.Append(std::string_view(utf8.constData(), size_t(utf8.size())));
    }
    EndText();
}

void JsonWriter::BeginText()
{
    BeforeValue();
    m_out.Append('"');
}

void JsonWriter::TextPiece(std::string_view utf8)
{
    // Unescaped runs go out in one piece. For a"b the quote at 1 writes a, then the escape, and
    // plain becomes 2, so the last Append writes b.
    size_t plain = 0; // where the bytes not yet written start
    for (size_t at = 0; at < utf8.size(); ++at) {
        char number[6];
        const std::string_view escape = EscapeOf(static_cast<unsigned char>(utf8[at]), number);
        if (escape.empty())
            continue;
        m_out.Append(utf8.substr(plain, at - plain));
        m_out.Append(escape);
        plain = at + 1;
    }
    m_out.Append(utf8.substr(plain));
}

void JsonWriter::Number(qint64 number)
{
    BeforeValue();
    const QByteArray digits = QByteArray::number(number);
    m_out.Append(std::string_view(digits.constData(), size_t(digits.size())));
}

void JsonWriter::Boolean(bool value)
{
    BeforeValue();
    m_out.Append(value ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // The outermost value has no container, so it gets neither comma nor indentation.
    if (m_members.empty())
        return;
    // The count is raised after the test: the first member sees 0 and gets no comma, the second
    // sees 1 and does.
    if (m_members.back()++ > 0)
        m_out.Append(",\n");
    Indent();
}

void JsonWriter::Open(char bracket)
{
    BeforeValue();
    m_out.Append(bracket);
    m_out.Append('\n');
    // Pushed after the bracket is out, so only the contents are indented a level deeper.
    m_members.push_back(0);
}

void JsonWriter::Close(char bracket)
{
    // Open has already ended its line, so an empty container needs no further break. The level is
    // popped before Indent to align the bracket with the line that opened it.
    if (m_members.back() > 0)
        m_out.Append('\n');
    m_members.pop_back();
    Indent();
    m_out.Append(bracket);
    if (m_members.empty())
        m_out.Append('\n');
}

void JsonWriter::Indent()
{
    static constexpr std::string_view kLevel = "    ";
    for (size_t level = 0; level < m_members.size(); ++level)
        m_out.Append(kLevel);
}
