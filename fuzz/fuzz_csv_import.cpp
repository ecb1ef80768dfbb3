// Arbitrary text as a CSV file imported, saved and opened again, as import --csv, a save
// and the next command do: the reopened safe must hold the imported one, its export must
// read back as the records it wrote, and those records must import as the same safe.
#include "FuzzSupport.h"

#include "interop/CsvCards.h"
#include "interop/CsvFormat.h"
#include "interop/CsvSafe.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "document/XmlCharacters.h"
#include "storage/SafeFile.h"

#include <QString>

namespace {

// Whether the import takes the records: the header, every record's length, and texts a
// safe can store.
bool Importable(const QList<CsvRecord> &records)
{
    if (records.isEmpty() || records.constFirst() != CsvHeader())
        return false;
    for (const CsvRecord &record : records) {
        if (record.size() != CsvHeader().size())
            return false;
        for (const QString &field : record) {
            if (!HoldsOnlyXmlCharacters(field))
                return false;
        }
    }
    return true;
}

// The safe an import makes of the records after the header; null when memory ran out.
SafeDocument Imported(const QList<CsvRecord> &records)
{
    SafeDocument document;
    if (SafeDocument::Parse(Schema::kEmptySafeText, &document) != DomCode::Ok)
        return {};
    CategoryMaker categories(document, CardsElement(document));
    for (qsizetype index = 1; index < records.size(); ++index) {
        const CsvRecord &record = records.at(index);
        if (!AddCsvCard(document, categories.CategoryOf(record.at(CsvField::Group)), record))
            return {};
    }
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    // The import refuses a file that is not UTF-8.
    if (!QByteArrayView(bytes).isValidUtf8())
        return 0;
    const CsvParse parsed = ParseCsv(QString::fromUtf8(bytes));
    if (parsed.error != CsvError::None || !Importable(parsed.records))
        return 0;
    const SafeDocument document = Imported(parsed.records);
    if (document.IsNull())
        return 0;
    const SafeKey key = SafeKey::Legacy(QStringLiteral("test"));
    const EncodedSafe saved = EncodeSafeFile(document, key);
    if (!saved.Ok())
        return 0; // a text the code page cannot hold where no reference may stand
    const OpenResult reopened = OpenSafeBytes(saved.bytes, key);
    if (!reopened.Ok())
        FuzzFail("an imported safe does not open after its save");
    CheckReadsBack(document, reopened.document, "an imported safe opens with other content");
    // The export of the reopened safe must read as CSV again.
    QList<CsvRecord> exported;
    const bool taken
        = TakeSafeRecords(CardsElement(reopened.document), [&](const CsvRecord &record) {
              exported.append(record);
              return true;
          });
    if (!taken)
        return 0; // memory ran out on the way
    const CsvParse reread = ParseCsv(CsvText(exported));
    if (reread.error != CsvError::None || reread.records != exported)
        FuzzFail("the export of an imported safe reads back as other CSV");
    // Imported again, the export gives the same safe: a round trip through CSV loses
    // nothing an import made.
    const SafeDocument again = Imported(reread.records);
    if (again.IsNull())
        return 0;
    CheckReadsBack(reopened.document, again, "the export of an imported safe imports as another");
    return 0;
}
