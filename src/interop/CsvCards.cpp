#include "interop/CsvCards.h"

#include "document/Schema.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString kLogin = QStringLiteral("Login");
const QString kUserName = QStringLiteral("User Name");
const QString kUrl = QStringLiteral("URL");
const QString kNote = QStringLiteral("Note");

// The line that starts the values block in Notes.
const QString kBlockHeader = QStringLiteral("-- Coffrel values --");
// A value line's text for a value that a column holds, by column.
const QString kInUsername = QStringLiteral("(in the Username field)");
const QString kInPassword = QStringLiteral("(in the Password field)");
const QString kInUrl = QStringLiteral("(in the URL field)");
const QString kAboveText = QStringLiteral("(the text above)");
// Continuation lines of a text with line breaks start with this.
const QString kIndent = QStringLiteral("  ");

const QChar kEscape = u'\\';

// The column that holds a block line's reference text; none for a text of its own.
std::optional<CsvField> ReferencedColumn(const QString &text)
{
    if (text == kInUsername)
        return CsvField::Username;
    if (text == kInPassword)
        return CsvField::Password;
    if (text == kInUrl)
        return CsvField::Url;
    if (text == kAboveText)
        return CsvField::Notes;
    return std::nullopt;
}

QString Reference(CsvField column)
{
    switch (column) {
    case CsvField::Username:
        return kInUsername;
    case CsvField::Password:
        return kInPassword;
    case CsvField::Url:
        return kInUrl;
    default:
        return kAboveText;
    }
}

// A name in a block line: "\" and ":" escaped with "\", a line break as "\n", and a
// leading space as "\ " so that the line is not read as a continuation.
QString EscapedName(const QString &name)
{
    QString escaped;
    for (qsizetype index = 0; index < name.size(); ++index) {
        const QChar character = name.at(index);
        if (character == u'\n')
            escaped += QStringLiteral("\\n");
        else if (character == kEscape || character == u':' || (index == 0 && character == u' '))
            escaped.append(kEscape).append(character);
        else
            escaped += character;
    }
    return escaped;
}

// A text in a block line: a text whose first line reads like a reference, or that starts
// with "\", gets one "\" in front.
QString EscapedText(const QString &text)
{
    if (ReferencedColumn(text.section(u'\n', 0, 0)) || text.startsWith(kEscape))
        return kEscape + text;
    return text;
}

QString UnescapedText(const QString &text)
{
    return text.startsWith(kEscape) ? text.mid(1) : text;
}

struct ColumnChoice
{
    std::array<std::optional<qsizetype>, 6> valueIndex; // by CsvField: the value it holds
};

std::optional<qsizetype> FirstNamed(const QList<NamedValue> &values, const QString &name)
{
    for (qsizetype index = 0; index < values.size(); ++index) {
        if (values.at(index).name == name)
            return index;
    }
    return std::nullopt;
}

QString FirstText(const QList<NamedValue> &values, const QString &name)
{
    const std::optional<qsizetype> index = FirstNamed(values, name);
    return index ? values.at(*index).text : QString();
}

ColumnChoice ChooseColumns(const QList<NamedValue> &values)
{
    ColumnChoice choice;
    const std::optional<qsizetype> login = FirstNamed(values, kLogin);
    choice.valueIndex[CsvField::Username] = login ? login : FirstNamed(values, kUserName);
    choice.valueIndex[CsvField::Password] = FirstNamed(values, Schema::kPasswordValue);
    choice.valueIndex[CsvField::Url] = FirstNamed(values, kUrl);
    choice.valueIndex[CsvField::Notes] = FirstNamed(values, kNote);
    return choice;
}

QString BlockLine(const NamedValue &value, std::optional<CsvField> column)
{
    const QString start = EscapedName(value.name) + u':';
    if (column)
        return start + u' ' + Reference(*column);
    if (value.text.isEmpty())
        return start;
    QString text = EscapedText(value.text);
    text.replace(u'\n', QStringLiteral("\n") + kIndent);
    return start + u' ' + text;
}

QString Block(const QList<NamedValue> &values, const ColumnChoice &choice)
{
    QStringList lines{kBlockHeader};
    for (qsizetype index = 0; index < values.size(); ++index) {
        std::optional<CsvField> column;
        for (CsvField field :
             {CsvField::Username, CsvField::Password, CsvField::Url, CsvField::Notes}) {
            if (choice.valueIndex[field] == index)
                column = field;
        }
        lines.append(BlockLine(values.at(index), column));
    }
    return lines.join(u'\n');
}

// The values a record gives without a block: the non-empty columns, in column order.
QList<NamedValue> ColumnValues(const CsvRecord &record, const QString &note)
{
    QList<NamedValue> values;
    const std::array<std::pair<CsvField, QString>, 3> columns{
        {{CsvField::Username, kLogin},
         {CsvField::Password, Schema::kPasswordValue},
         {CsvField::Url, kUrl}}};
    for (const auto &[field, name] : columns) {
        if (!record.at(field).isEmpty())
            values.append({name, record.at(field)});
    }
    if (!note.isEmpty())
        values.append({kNote, note});
    return values;
}

// Where a name ends in a block line: at the first ":" not escaped; -1 when there is none.
qsizetype NameEnd(const QString &line)
{
    for (qsizetype index = 0; index < line.size(); ++index) {
        if (line.at(index) == kEscape)
            ++index;
        else if (line.at(index) == u':')
            return index;
    }
    return -1;
}

QString UnescapedName(const QString &escaped)
{
    QString name;
    for (qsizetype index = 0; index < escaped.size(); ++index) {
        QChar character = escaped.at(index);
        if (character == kEscape && index + 1 < escaped.size()) {
            character = escaped.at(++index);
            if (character == u'n')
                character = u'\n';
        }
        name += character;
    }
    return name;
}

// The values a block lists; none when a line is not of the block's form, or when a filled
// column is not named by any line (the block this program writes names every column it
// fills), so that a note someone wrote by hand stays a note.
std::optional<QList<NamedValue>> BlockValues(const QStringList &lines, const CsvRecord &record,
                                             const QString &note)
{
    QList<NamedValue> values;
    QList<CsvField> referenced;
    for (const QString &line : lines) {
        if (line.startsWith(kIndent) && !values.isEmpty()) {
            values.last().text += u'\n' + line.mid(kIndent.size());
            continue;
        }
        const qsizetype end = NameEnd(line);
        if (end < 0)
            return std::nullopt;
        QString text = line.mid(end + 1);
        if (text.startsWith(u' '))
            text.remove(0, 1);
        const std::optional<CsvField> column = ReferencedColumn(text);
        const QString name = UnescapedName(line.left(end));
        if (column) {
            values.append({name, *column == CsvField::Notes ? note : record.at(*column)});
            referenced.append(*column);
        } else {
            values.append({name, UnescapedText(text)});
        }
    }
    for (CsvField field : {CsvField::Username, CsvField::Password, CsvField::Url}) {
        if (!record.at(field).isEmpty() && !referenced.contains(field))
            return std::nullopt;
    }
    return values;
}

// The values of a record with the TOTP column's URI added when no value holds it yet.
QList<NamedValue> WithTotp(QList<NamedValue> values, const CsvRecord &record)
{
    const QString totp = record.value(CsvField::Totp);
    const bool held = std::any_of(values.cbegin(), values.cend(), [](const NamedValue &value) {
        return value.name == Schema::kOneTimePasswordValue;
    });
    if (!totp.isEmpty() && !held)
        values.append({Schema::kOneTimePasswordValue, totp});
    return values;
}

} // namespace

const CsvRecord &CsvHeader()
{
    static const CsvRecord header{QStringLiteral("Group"),         QStringLiteral("Title"),
                                  QStringLiteral("Username"),      QStringLiteral("Password"),
                                  QStringLiteral("URL"),           QStringLiteral("Notes"),
                                  QStringLiteral("TOTP"),          QStringLiteral("Icon"),
                                  QStringLiteral("Last Modified"), QStringLiteral("Created")};
    return header;
}

CsvRecord CardRecord(const QString &group, const QString &name, const QList<NamedValue> &values)
{
    const ColumnChoice choice = ChooseColumns(values);
    const auto textOf = [&](CsvField field) {
        const std::optional<qsizetype> index = choice.valueIndex[field];
        return index ? values.at(*index).text : QString();
    };
    const QString note = textOf(CsvField::Notes);
    // Appended one by one: Qt's list made from a braced list does not check its allocation,
    // and a command short of memory must end with its own message, not a crash.
    CsvRecord record;
    for (const QString &field :
         {group, name, textOf(CsvField::Username), textOf(CsvField::Password),
          textOf(CsvField::Url), note, FirstText(values, Schema::kOneTimePasswordValue),
          QStringLiteral("0"), QString(), QString()})
        record.append(field);
    if (RecordValues(record) == values)
        return record;
    const QString block = Block(values, choice);
    record[CsvField::Notes] = choice.valueIndex[CsvField::Notes] ? note + u'\n' + block : block;
    return record;
}

QList<NamedValue> RecordValues(const CsvRecord &record)
{
    const QString &notes = record.at(CsvField::Notes);
    qsizetype start = -1;
    QString note;
    if (notes.startsWith(kBlockHeader + u'\n')) {
        start = kBlockHeader.size() + 1;
    } else if (const qsizetype at = notes.lastIndexOf(u'\n' + kBlockHeader + u'\n'); at >= 0) {
        start = at + kBlockHeader.size() + 2;
        note = notes.left(at);
    }
    if (start < 0)
        return WithTotp(ColumnValues(record, notes), record);
    const std::optional<QList<NamedValue>> values
        = BlockValues(notes.mid(start).split(u'\n'), record, note);
    return WithTotp(values ? *values : ColumnValues(record, notes), record);
}
