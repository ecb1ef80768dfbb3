// Arbitrary text as a CSV file to import, and arbitrary values as a card to export: the
// reader must not fail on any text, and a card written as a record and read back must give
// every value again, however its names and texts look.
#include "FuzzSupport.h"

#include "interop/CsvCards.h"
#include "interop/CsvFormat.h"

#include <QString>

namespace {

// The text split at U+0001 into name, text, name, text, ...: the values of one card.
QList<NamedValue> ValuesOf(const QString &text)
{
    const QStringList parts = text.split(QChar(1));
    QList<NamedValue> values;
    for (qsizetype index = 0; index + 1 < parts.size(); index += 2)
        values.append({parts.at(index), parts.at(index + 1)});
    return values;
}

void CheckRecordsReadBack(const QList<CsvRecord> &records)
{
    const CsvParse parsed = ParseCsv(CsvText(records));
    if (parsed.error != CsvError::None)
        FuzzFail("written CSV does not read back");
    if (parsed.records != records)
        FuzzFail("written CSV reads back as other records");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    const CsvParse parsed = ParseCsv(text);
    for (const CsvRecord &record : parsed.records) {
        if (record.size() == CsvHeader().size())
            (void)RecordValues(record);
    }
    if (parsed.error == CsvError::None)
        CheckRecordsReadBack(parsed.records);

    const QList<NamedValue> values = ValuesOf(text);
    const CsvRecord record = CardRecord(QStringLiteral("Root"), QStringLiteral("card"), values);
    if (RecordValues(record) != values)
        FuzzFail("a card written as a CSV record reads back with other values");
    CheckRecordsReadBack({record});
    return 0;
}
