/*
 * Turns records into CSV text and CSV text back into records. Writing goes field by field, and
 * CsvText joins what CsvLine makes of each record. Reading is one forward pass by a CsvReader:
 * Read steps from record to record, ReadRecord from field to field, and the first character of a
 * field picks ReadQuoted or ReadPlain. They share the position `m_index`, and the first error ends
 * the pass with no records handed back.
 */
#include "interop/CsvFormat.h"

namespace {

const QChar kQuote = u'"';
const QChar kComma = u',';

QString Quoted(const QString &field)
{
    QString quoted = field;
    quoted.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + quoted + kQuote;
}

bool IsLineEnd(const QString &text, qsizetype index)
{
    // A lone "\r" is no line end, so a plain field keeps it as text.
    return text.at(index) == u'\n'
           || (text.at(index) == u'\r' && index + 1 < text.size() && text.at(index + 1) == u'\n');
}

qsizetype LineEndLength(const QString &text, qsizetype index)
{
    return text.at(index) == u'\r' ? 2 : 1;
}

// Reads records field by field; `m_index` is always at the start of a field.
class CsvReader
{
public:
    explicit CsvReader(const QString &text)
        : m_text(text)
    {
        if (m_text.startsWith(QChar(0xFEFF)))
            m_index = 1;
    }

    CsvParse Read()
    {
        CsvParse parse;
        while (m_index < m_text.size()) {
            if (IsLineEnd(m_text, m_index)) {
                m_index += LineEndLength(m_text, m_index); // an empty line
                continue;
            }
            const CsvError error = ReadRecord(&parse.records);
            // The failed record is not in the list yet, so after two whole records the error names
            // record 3. Empty lines are not counted.
            if (error != CsvError::None)
                return {error, static_cast<int>(parse.records.size()) + 1, {}};
        }
        return parse;
    }

private:
    CsvError ReadRecord(QList<CsvRecord> *records)
    {
        CsvRecord record;
        while (true) {
            QString field;
            // The bounds check sends a text that ends in a comma on to ReadPlain, so "a," gives
            // "a" and an empty field.
            const CsvError error = m_index < m_text.size() && m_text.at(m_index) == kQuote
                                       ? ReadQuoted(&field)
                                       : ReadPlain(&field);
            if (error != CsvError::None)
                return error;
            record.append(field);
            if (m_index >= m_text.size()) {
                break;
            }
            if (m_text.at(m_index) == kComma) {
                ++m_index;
                continue;
            }
            m_index += LineEndLength(m_text, m_index);
            break;
        }
        records->append(record);
        return CsvError::None;
    }

    // After a field, only a comma, a line end or the end of the text may follow.
    bool AtFieldEnd() const
    {
        return m_index >= m_text.size() || m_text.at(m_index) == kComma
               || IsLineEnd(m_text, m_index);
    }

    CsvError ReadQuoted(QString *field)
    {
        ++m_index;
        while (m_index < m_text.size()) {
            const QChar character = m_text.at(m_index++);
            if (character != kQuote) {
                field->append(character);
                continue;
            }
            // A second quote right after the first is text, not the end of the field: "a""b" is
            // read as a"b.
            if (m_index < m_text.size() && m_text.at(m_index) == kQuote) {
                field->append(kQuote);
                ++m_index;
                continue;
            }
            return AtFieldEnd() ? CsvError::None : CsvError::StrayQuote;
        }
        return CsvError::OpenQuote;
    }

    CsvError ReadPlain(QString *field)
    {
        while (!AtFieldEnd()) {
            const QChar character = m_text.at(m_index++);
            if (character == kQuote)
                return CsvError::StrayQuote;
            field->append(character);
        }
        return CsvError::None;
    }

    // Held by reference, so the text must outlive the reader.
    const QString &m_text;
    qsizetype m_index = 0;
};

} // namespace

QString CsvText(const QList<CsvRecord> &records)
{
    QString text;
    for (const CsvRecord &record : records)
        text += CsvLine(record);
    return text;
}

QString CsvLine(const CsvRecord &record)
{
    QString line;
    for (const QString &field : record) {
        // Even an empty field is quoted to two characters, so the line is empty only before the
        // first field.
        if (!line.isEmpty())
            line += kComma;
        line += Quoted(field);
    }
    return line + u'\n';
}

CsvParse ParseCsv(const QString &text)
{
    return CsvReader(text).Read();
}
