#include "interop/CsvExport.h"

#include "document/ExactUtf8.h"
#include "document/ItemWalk.h"
#include "document/Utf8Text.h"
#include "interop/CsvCards.h"

#include "security/SecretMemory.h"

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using std::string_view_literals::operator""sv;

constexpr std::string_view kRootGroup = "Root";
constexpr size_t kLineRoom = 16 * 1024;
constexpr std::string_view kBlockHeader = "-- Coffrel values --";
// By column: the text a value line gives for the value that column holds.
constexpr std::array<std::string_view, 4> kReferences
    = {"(in the Username field)"sv, "(in the Password field)"sv, "(in the URL field)"sv,
       "(the text above)"sv};
// The columns the values block refers to, in the order of kReferences.
constexpr std::array<CsvField, 4> kReferredColumns
    = {CsvField::Username, CsvField::Password, CsvField::Url, CsvField::Notes};

struct CardValue
{
    std::string_view name;
    std::string_view text;
    bool operator==(const CardValue &other) const = default;
};

// What a card's texts are read into when the document cannot give them as they stand: a
// text of several pieces joined, or one that is not well-formed UTF-8 as QString reads it.
// Wiped when the next card comes.
class HeldTexts
{
public:
    ~HeldTexts() { Clear(); }

    void Clear()
    {
        for (QByteArray &text : m_texts)
            WipeBytes(text);
        m_texts.clear();
    }

    // The text as the QString way would give it.
    std::string_view Readable(std::string_view utf8)
    {
        if (Utf8Text::IsWellFormed(utf8))
            return utf8;
        m_texts.push_back(
            TextFromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size()))).toUtf8());
        return {m_texts.back().constData(), size_t(m_texts.back().size())};
    }

    std::string_view Text(const pugi::xml_node &value)
    {
        m_joined.clear();
        const std::string_view text = TextUtf8(value, m_joined);
        if (text.data() != m_joined.data())
            return Readable(text);
        m_texts.push_back(QByteArray(m_joined.data(), qsizetype(m_joined.size())));
        std::fill(m_joined.begin(), m_joined.end(), '\0');
        return Readable({m_texts.back().constData(), size_t(m_texts.back().size())});
    }

private:
    std::deque<QByteArray> m_texts;
    std::string m_joined;
};

// The buffers a card's line is made in: plain strings, whose appends are a copy and no
// more, wiped when the export ends.
void AppendView(std::string &out, std::string_view text)
{
    out.append(text);
}

// A field in double quotes with each quote written twice.
void AppendQuoted(std::string &out, std::string_view field)
{
    out += '"';
    for (size_t quote = field.find('"'); quote != std::string_view::npos; quote = field.find('"')) {
        out.append(field.substr(0, quote + 1));
        out += '"';
        field.remove_prefix(quote + 1);
    }
    out.append(field);
    out += '"';
}

// The bytes a block name escapes wherever they stand, as a table: a name is looked at a
// byte at a time, and nearly every name has none of them.
constexpr std::array<bool, 256> kEscapedInName = [] {
    std::array<bool, 256> escaped{};
    escaped[size_t('\\')] = escaped[size_t(':')] = escaped[size_t('\n')] = true;
    return escaped;
}();

// A name in a block line: "\" and ":" escaped with "\", a line break as "\n", and a leading
// space as "\ ".
void AppendBlockName(std::string &out, std::string_view name)
{
    if (name.starts_with(' ')) {
        out.append("\\ ");
        name.remove_prefix(1);
    }
    size_t plain = 0; // where the bytes not yet appended start
    for (size_t index = 0; index < name.size(); ++index) {
        const char byte = name[index];
        if (!kEscapedInName[static_cast<unsigned char>(byte)])
            continue;
        AppendView(out, name.substr(plain, index - plain));
        if (byte == '\n')
            out.append("\\n");
        else
            out.append({'\\', byte});
        plain = index + 1;
    }
    AppendView(out, name.substr(plain));
}

bool IsReference(std::string_view line)
{
    for (const std::string_view reference : kReferences) {
        if (line == reference)
            return true;
    }
    return false;
}

// A text in a block line: one "\" in front when its first line reads like a reference or
// it starts with "\", and every line after the first indented two spaces.
void AppendBlockText(std::string &out, std::string_view text)
{
    if (IsReference(text.substr(0, text.find('\n'))) || text.starts_with('\\'))
        out += '\\';
    for (size_t lineEnd = text.find('\n'); lineEnd != std::string_view::npos;
         lineEnd = text.find('\n')) {
        AppendView(out, text.substr(0, lineEnd + 1));
        out.append("  ");
        text.remove_prefix(lineEnd + 1);
    }
    AppendView(out, text);
}

// The columns a card's values go to: by CsvField, the index of the value each holds.
using Columns = std::array<std::optional<size_t>, 6>;

// The columns of a card and the value of its one-time password, found in one look at its
// values: for each, the first value of its name.
struct CardColumns
{
    Columns columns;
    std::optional<size_t> oneTime;
};

CardColumns ChooseColumns(const std::vector<CardValue> &values)
{
    CardColumns chosen;
    std::optional<size_t> login;
    std::optional<size_t> userName;
    const auto takeFirst = [](std::optional<size_t> &column, size_t index) {
        if (!column)
            column = index;
    };
    for (size_t index = 0; index < values.size(); ++index) {
        const std::string_view name = values[index].name;
        if (name == "Login")
            takeFirst(login, index);
        else if (name == "User Name")
            takeFirst(userName, index);
        else if (name == "Password")
            takeFirst(chosen.columns[CsvField::Password], index);
        else if (name == "URL")
            takeFirst(chosen.columns[CsvField::Url], index);
        else if (name == "Note")
            takeFirst(chosen.columns[CsvField::Notes], index);
        else if (name == "TOTP")
            takeFirst(chosen.oneTime, index);
    }
    chosen.columns[CsvField::Username] = login ? login : userName;
    return chosen;
}

// One card's line, made in buffers that serve every card and are wiped at the end.
class CardLines
{
public:
    CardLines()
    {
        // Room enough for nearly every card, so that no buffer holding values is given
        // back unwiped as it grows.
        m_line.reserve(kLineRoom);
        m_notes.reserve(kLineRoom);
    }

    ~CardLines()
    {
        WipeMemory(m_line.data(), m_line.capacity());
        WipeMemory(m_notes.data(), m_notes.capacity());
    }

    // The line of a card; none when its note holds what reads as a values block, which
    // only the record's own reading can tell from one.
    const std::string *Line(std::string_view group, std::string_view title,
                            const std::vector<CardValue> &values)
    {
        m_values = &values;
        const CardColumns chosen = ChooseColumns(values);
        m_columns = chosen.columns;
        m_oneTime = chosen.oneTime;
        const std::string_view note = ColumnText(CsvField::Notes);
        if (note.starts_with(kBlockHeader) && note.substr(kBlockHeader.size(), 1) == "\n")
            return nullptr;
        if (note.find("\n-- Coffrel values --\n") != std::string_view::npos)
            return nullptr;
        m_notes.clear();
        if (!ColumnsGiveValuesBack()) {
            if (m_columns[CsvField::Notes]) {
                AppendView(m_notes, note);
                m_notes += '\n';
            }
            AppendBlock();
        } else {
            AppendView(m_notes, note);
        }
        m_line.clear();
        for (const std::string_view field :
             {group, title, ColumnText(CsvField::Username), ColumnText(CsvField::Password),
              ColumnText(CsvField::Url), std::string_view(m_notes), OneTimeText(), "0"sv, ""sv,
              ""sv}) {
            AppendQuoted(m_line, field);
            m_line += ',';
        }
        m_line.back() = '\n';
        return &m_line;
    }

private:
    std::string_view ColumnText(CsvField field) const
    {
        const std::optional<size_t> index = m_columns[field];
        return index ? (*m_values)[*index].text : std::string_view();
    }

    std::string_view OneTimeText() const
    {
        return m_oneTime ? (*m_values)[*m_oneTime].text : std::string_view();
    }

    // Whether reading the columns back, without a block, gives the card's values: the
    // filled columns as "Login", "Password", "URL" and "Note", then the one-time password.
    bool ColumnsGiveValuesBack() const
    {
        std::array<CardValue, 5> read;
        size_t count = 0;
        const std::array<std::pair<CsvField, std::string_view>, 4> columns{
            {{CsvField::Username, "Login"sv},
             {CsvField::Password, "Password"sv},
             {CsvField::Url, "URL"sv},
             {CsvField::Notes, "Note"sv}}};
        for (const auto &[field, name] : columns) {
            if (!ColumnText(field).empty())
                read[count++] = {name, ColumnText(field)};
        }
        if (!OneTimeText().empty())
            read[count++] = {"TOTP"sv, OneTimeText()};
        return count == m_values->size()
               && std::equal(read.begin(), read.begin() + count, m_values->begin());
    }

    void AppendBlock()
    {
        AppendView(m_notes, kBlockHeader);
        for (size_t index = 0; index < m_values->size(); ++index) {
            const CardValue &value = (*m_values)[index];
            m_notes += '\n';
            AppendBlockName(m_notes, value.name);
            m_notes += ':';
            std::optional<size_t> referred;
            for (size_t column = 0; column < kReferredColumns.size(); ++column) {
                if (m_columns[kReferredColumns[column]] == index)
                    referred = column;
            }
            if (referred) {
                m_notes += ' ';
                AppendView(m_notes, kReferences[*referred]);
            } else if (!value.text.empty()) {
                m_notes += ' ';
                AppendBlockText(m_notes, value.text);
            }
        }
    }

    const std::vector<CardValue> *m_values = nullptr;
    Columns m_columns;
    std::optional<size_t> m_oneTime;
    std::string m_line;
    std::string m_notes;
};

QString FromUtf8(std::string_view text)
{
    return TextFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
}

// The line of a card whose note reads like a values block, made the QString way.
QByteArray RecordLine(std::string_view group, std::string_view title,
                      const std::vector<CardValue> &values)
{
    QList<NamedValue> named;
    for (const CardValue &value : values)
        named.append({FromUtf8(value.name), FromUtf8(value.text)});
    QString line = CsvLine(CardRecord(FromUtf8(group), FromUtf8(title), named));
    for (NamedValue &value : named)
        WipeText(value.text);
    QByteArray utf8 = line.toUtf8();
    WipeText(line);
    return utf8;
}

} // namespace

bool WriteSafeCsv(const NodeHandle &cards, const CsvLineSink &write)
{
    if (!write(CsvLine(CsvHeader()).toUtf8()))
        return false;
    // By level: the group of the items at that level.
    std::vector<QByteArray> groups{QByteArray(kRootGroup.data(), qsizetype(kRootGroup.size()))};
    std::vector<CardValue> values;
    HeldTexts held;
    CardLines lines;
    return WalkDocumentItems(cards, [&](const DocumentItem &item) {
        if (!item.isCard) {
            QByteArray inner = groups[size_t(item.depth)] + '/';
            Utf8Text::AppendEscaped(inner, item.name, Utf8Text::Escape::Name);
            groups.resize(size_t(item.depth) + 2);
            groups.back() = inner;
            return true;
        }
        const QByteArray &group = groups[size_t(item.depth)];
        held.Clear();
        values.clear();
        ForEachCardValue(item.node, [&](const pugi::xml_node &value) {
            values.push_back({held.Readable(NameUtf8(value)), held.Text(value)});
        });
        const std::string_view groupView(group.constData(), size_t(group.size()));
        const std::string_view title = held.Readable(item.name);
        if (const std::string *line = lines.Line(groupView, title, values))
            return write(QByteArrayView(line->data(), qsizetype(line->size())));
        QByteArray line = RecordLine(groupView, title, values);
        const bool written = write(line);
        WipeBytes(line);
        return written;
    });
}
