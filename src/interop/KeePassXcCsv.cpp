// KeePassXC's CSV export read into cards: its group paths become categories below the
// root group and each record a card, as CardRecord wrote it or as KeePassXC did.
#include "interop/CsvCards.h"
#include "interop/CsvFormat.h"
#include "interop/CsvSafe.h"
#include "interop/ForeignRead.h"
#include "interop/ImportCheck.h"
#include "interop/ImportTexts.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "document/TreePath.h"

#include <QSet>
#include <QStringDecoder>

namespace {

// KeePassXC's CSV export lists what lies in its Recycle Bin, a group right below the root.
bool InRecycleBin(const QString &group)
{
    const QStringList names = SplitPath(group);
    return names.size() > 1 && names.at(1) == QLatin1String("Recycle Bin");
}

// A group path that makes more than one category below the root group.
bool IsNested(const QString &group)
{
    return SplitPath(group).size() > 2;
}

struct [[nodiscard]] CsvRecords
{
    QString failure;          // empty when the records are all a safe can hold
    QList<CsvRecord> records; // without the header
};

CsvRecords Failure(const QString &message)
{
    return {message, {}};
}

// The first record that is not of the header's length or holds what a safe cannot store.
QString CheckRecords(const QString &name, const QList<CsvRecord> &records)
{
    for (qsizetype index = 0; index < records.size(); ++index) {
        const qsizetype fields = records.at(index).size();
        if (fields != CsvHeader().size())
            return ImportTexts::kCsvBadRow.arg(name).arg(index + 2).arg(fields).arg(
                CsvHeader().size());
    }
    return ImportCheck::UnstorableInRecords(name, CsvHeader(), records);
}

CsvRecords ReadRecords(const QString &name, const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Failure(ImportTexts::kNotUtf8.arg(name));
    CsvParse parse = ParseCsv(text);
    if (parse.error == CsvError::OpenQuote)
        return Failure(ImportTexts::kCsvOpenQuote.arg(name));
    if (parse.error == CsvError::StrayQuote)
        return Failure(ImportTexts::kCsvStrayQuote.arg(name).arg(parse.record));
    if (parse.records.isEmpty() || parse.records.constFirst() != CsvHeader())
        return Failure(ImportTexts::kCsvBadHeader.arg(name, CsvText({CsvHeader()}).trimmed()));
    parse.records.removeFirst();
    if (QString failure = CheckRecords(name, parse.records); !failure.isEmpty())
        return Failure(failure);
    return {{}, parse.records};
}

} // namespace

ForeignRead ReadKeePassXcCsv(const QString &name, const QByteArray &bytes)
{
    const CsvRecords csv = ReadRecords(name, bytes);
    if (!csv.failure.isEmpty())
        return ForeignRead::Failure(ImportError::NotThisFormat, csv.failure);
    ForeignRead read;
    KdbxImport &import = read.import;
    (void)SafeDocument::Parse(Schema::kEmptySafeText, &import.document);
    CategoryMaker categories(import.document, CardsElement(import.document));
    int recycled = 0;
    QSet<QString> nested;
    for (const CsvRecord &record : csv.records) {
        const QString &group = record.at(CsvField::Group);
        if (InRecycleBin(group)) {
            ++recycled;
            continue;
        }
        if (IsNested(group))
            nested.insert(group);
        if (!AddCsvCard(import.document, categories.CategoryOf(group), record))
            return ForeignRead::Failure(ImportError::OutOfMemory, {});
        import.report.CountCard();
    }
    for (int index = 0; index < categories.Made(); ++index)
        import.report.CountCategory();
    if (!nested.isEmpty())
        import.report.AddNote(ImportTexts::kGroupPathsSplit.arg(
            nested.size() == 1 ? ImportTexts::kOneGroupPath
                               : ImportTexts::kGroupPaths.arg(nested.size())));
    if (recycled > 0) {
        import.report.CountRecycled(recycled);
        import.report.AddLeftOut(ImportTexts::kRecycleBinLeftOut.arg(recycled));
    }
    return read;
}
