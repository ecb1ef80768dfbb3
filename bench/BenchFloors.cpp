#include "BenchFloors.h"

#include "storage/CodePage.h"
#include "storage/SafeCodec.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The children read the password as the tool does from a pipe: one line of UTF-8.
QString ReadPasswordLine()
{
    std::string line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.push_back(char(c));
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

// The plaintext of a safe as UTF-8; empty when it cannot be read. Each stage's buffer goes
// as soon as the next one holds the text.
QByteArray PlainUtf8(const QString &path, const QString &password)
{
    QByteArray buffer;
    if (!SafeCodec().Run(CodecDirection::Decode, password, path, buffer).Ok())
        return {};
    std::optional<QByteArray> textBytes = SafeCodec::UnpackBytes(std::exchange(buffer, {}));
    if (!textBytes)
        return {};
    return DecodeTextUtf8(*std::exchange(textBytes, std::nullopt), kDefaultCodePage);
}

// A safe's text parsed in place: the document points into the text, so both live as long.
struct ParsedSafe
{
    QByteArray text;
    pugi::xml_document document;

    bool Open(const QString &path, const QString &password)
    {
        text = PlainUtf8(path, password);
        return !text.isEmpty()
               && document.load_buffer_inplace(text.data(), size_t(text.size()),
                                               pugi::parse_default, pugi::encoding_utf8);
    }

    pugi::xml_node Cards() const { return document.document_element().child("Cards"); }
};

bool IsCard(const pugi::xml_node &node)
{
    return std::string_view(node.name()) == "Card";
}

bool IsItem(const pugi::xml_node &node)
{
    return IsCard(node) || std::string_view(node.name()) == "Category";
}

// Visits every category and card below Cards in document order with its level, 0 for the
// top level, without going into cards.
void WalkItems(const pugi::xml_node &cards,
               const std::function<void(const pugi::xml_node &, int)> &visit)
{
    int depth = 0;
    pugi::xml_node node = cards.first_child();
    while (node) {
        if (IsItem(node))
            visit(node, depth);
        if (node.first_child() && !IsCard(node) && IsItem(node)) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling() && node != cards) {
            node = node.parent();
            --depth;
        }
        if (node == cards)
            break;
        node = node.next_sibling();
    }
}

// Standard output gathered in pieces of about 64 KiB.
class Output
{
public:
    void Append(std::string_view text)
    {
        m_piece.append(text);
        if (m_piece.size() >= 64 * 1024)
            Flush();
    }

    bool Finish()
    {
        Flush();
        return m_written && std::fflush(stdout) == 0;
    }

private:
    void Flush()
    {
        m_written
            = m_written && std::fwrite(m_piece.data(), 1, m_piece.size(), stdout) == m_piece.size();
        m_piece.clear();
    }

    std::string m_piece;
    bool m_written = true;
};

int Exit(bool ok)
{
    return ok ? 0 : 1;
}

int ExportFloor(const QString &path)
{
    const QByteArray utf8 = PlainUtf8(path, ReadPasswordLine());
    if (utf8.isEmpty())
        return 1;
    return Exit(std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout)
                == size_t(utf8.size()));
}

// Every card a line: its name and its values' texts, each in quotes with a quote doubled.
int CsvFloor(const QString &path)
{
    ParsedSafe safe;
    if (!safe.Open(path, ReadPasswordLine()))
        return 1;
    Output out;
    std::string line;
    const auto quoted = [&line](const char *text) {
        line += '"';
        for (const char *at = text; *at != '\0'; ++at) {
            if (*at == '"')
                line += '"';
            line += *at;
        }
        line += "\",";
    };
    WalkItems(safe.Cards(), [&](const pugi::xml_node &node, int) {
        if (!IsCard(node))
            return;
        line.clear();
        quoted(node.attribute("Name").value());
        for (const pugi::xml_node &value : node.children("Value"))
            quoted(value.child_value());
        line.back() = '\n';
        out.Append(line);
    });
    return Exit(out.Finish());
}

// Every item a line, indented two spaces a level, a category's name followed by "/".
int ListFloor(const QString &path)
{
    ParsedSafe safe;
    if (!safe.Open(path, ReadPasswordLine()))
        return 1;
    Output out;
    std::string line;
    WalkItems(safe.Cards(), [&](const pugi::xml_node &node, int depth) {
        line.assign(size_t(depth) * 2, ' ');
        line += node.attribute("Name").value();
        line += IsCard(node) ? "\n" : "/\n";
        out.Append(line);
    });
    return Exit(out.Finish());
}

// The item at a path of plain names, found child by child.
pugi::xml_node FindItem(const pugi::xml_node &cards, const QString &path)
{
    pugi::xml_node node = cards;
    for (const QString &name : path.split(QLatin1Char('/'))) {
        const QByteArray wanted = name.toUtf8();
        pugi::xml_node next;
        for (const pugi::xml_node &child : node.children()) {
            if (IsItem(child) && wanted == child.attribute("Name").value()) {
                next = child;
                break;
            }
        }
        node = next;
    }
    return node;
}

// The values of one card as "name: text" lines.
int ShowFloor(const QString &path, const QString &itemPath)
{
    ParsedSafe safe;
    if (!safe.Open(path, ReadPasswordLine()))
        return 1;
    const pugi::xml_node card = FindItem(safe.Cards(), itemPath);
    if (!card)
        return 1;
    Output out;
    for (const pugi::xml_node &value : card.children("Value")) {
        out.Append(value.attribute("Name").value());
        out.Append(": ");
        out.Append(value.child_value());
        out.Append("\n");
    }
    return Exit(out.Finish());
}

bool IsSecret(std::string_view name)
{
    return name == "Password" || name.substr(0, 13) == "OldPassword: " || name == "TOTP";
}

using Finder = std::function<bool(const char *text)>;

// Whether `text` holds `wanted`, letters compared without their case: ASCII alone.
bool HoldsFolded(const char *text, const std::string &wanted)
{
    const size_t length = std::strlen(text);
    for (size_t at = 0; at + wanted.size() <= length; ++at) {
        size_t matched = 0;
        while (matched < wanted.size()
               && std::tolower(static_cast<unsigned char>(text[at + matched])) == wanted[matched])
            ++matched;
        if (matched == wanted.size())
            return true;
    }
    return false;
}

// The path of every item whose name or a value not secret holds the text; the path is
// made only for a hit.
int SearchFloor(const QString &path, const Finder &holds)
{
    ParsedSafe safe;
    if (!safe.Open(path, ReadPasswordLine()))
        return 1;
    Output out;
    std::vector<const char *> names;
    WalkItems(safe.Cards(), [&](const pugi::xml_node &node, int depth) {
        names.resize(size_t(depth) + 1);
        names.back() = node.attribute("Name").value();
        bool hit = holds(names.back());
        for (const pugi::xml_node &value : node.children("Value")) {
            if (!hit && !IsSecret(value.attribute("Name").value()))
                hit = holds(value.child_value());
        }
        if (!hit)
            return;
        for (size_t level = 0; level < names.size(); ++level) {
            out.Append(names[level]);
            out.Append(level + 1 < names.size() || !IsCard(node) ? "/" : "");
        }
        out.Append("\n");
    });
    return Exit(out.Finish());
}

int TwoOpens(const QString &first, const QString &second)
{
    const QString password = ReadPasswordLine();
    ParsedSafe a;
    ParsedSafe b;
    return Exit(a.Open(first, password) && b.Open(second, password));
}

// Serialises a document, converts, deflates, encrypts and writes it through a rename.
bool Save(ParsedSafe &safe, const QString &path, const QString &password)
{
    struct Writer : pugi::xml_writer
    {
        QByteArray utf8;
        void write(const void *data, size_t size) override
        {
            utf8.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    safe.document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    safe.document.reset();
    safe.text = {};
    std::optional<QByteArray> encoded
        = EncodeXmlUtf8(std::exchange(writer.utf8, {}), kDefaultCodePage);
    if (!encoded)
        return false;
    const QByteArray payload = SafeCodec::PackBytes(*std::exchange(encoded, std::nullopt));
    return !payload.isEmpty() && SafeCodec().Write(password, path, payload, {}).Ok();
}

int ChangeFloor(const QString &path, const QString &out)
{
    const QString password = ReadPasswordLine();
    ParsedSafe safe;
    return Exit(safe.Open(path, password) && Save(safe, out, password));
}

// The three copies of a merge held at once, and one of them written.
int ThreeOpens(const QStringList &paths, const QString &out)
{
    const QString password = ReadPasswordLine();
    ParsedSafe base;
    ParsedSafe ours;
    ParsedSafe theirs;
    return Exit(base.Open(paths.at(0), password) && ours.Open(paths.at(1), password)
                && theirs.Open(paths.at(2), password) && Save(ours, out, password));
}

} // namespace

int BenchFloors::Run(const QStringList &arguments)
{
    const QString name = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (name == kExport && rest.size() == 1)
        return ExportFloor(rest.at(0));
    if (name == kCsv && rest.size() == 1)
        return CsvFloor(rest.at(0));
    if (name == kList && rest.size() == 1)
        return ListFloor(rest.at(0));
    if (name == kShow && rest.size() == 2)
        return ShowFloor(rest.at(0), rest.at(1));
    if (name == kSearch && rest.size() == 2) {
        const std::string wanted = rest.at(1).toStdString();
        return SearchFloor(rest.at(0), [&wanted](const char *text) {
            return std::strstr(text, wanted.c_str()) != nullptr;
        });
    }
    if (name == kSearchFold && rest.size() == 2) {
        const std::string wanted = rest.at(1).toLower().toStdString();
        return SearchFloor(rest.at(0),
                           [&wanted](const char *text) { return HoldsFolded(text, wanted); });
    }
    if (name == kTwoOpens && rest.size() == 2)
        return TwoOpens(rest.at(0), rest.at(1));
    if (name == kChange && rest.size() == 2)
        return ChangeFloor(rest.at(0), rest.at(1));
    if (name == kThreeOpens && rest.size() == 4)
        return ThreeOpens(rest.mid(0, 3), rest.at(3));
    return -1;
}
