// export --csv and import --csv: the cards of a safe in the CSV layout of KeePassXC.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/CsvCards.h"
#include "cli/CsvExport.h"
#include "cli/CsvFormat.h"
#include "cli/CsvSafe.h"
#include "cli/ExportWriter.h"
#include "cli/InputFile.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"
#include "cli/TreePath.h"

#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/Schema.h"
#include "document/XmlCharacters.h"

#include <QHash>
#include <QStringDecoder>

namespace {

// KeePassXC's CSV export lists what lies in its Recycle Bin, a group right below the root.
bool InRecycleBin(const QString &group)
{
    const QStringList names = SplitPath(group);
    return names.size() > 1 && names.at(1) == QLatin1String("Recycle Bin");
}

struct [[nodiscard]] CsvRecords
{
    CliStatus status;
    QList<CsvRecord> records; // without the header
};

CsvRecords ReadCsvRecords(const QString &path)
{
    const InputBytes input = ReadInputFile(path);
    if (!input.status.Ok())
        return {input.status, {}};
    const QString name = InputName(path);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(input.bytes);
    if (decoder.hasError())
        return {CliStatus::Failure(ExitCode::NotSafe, CliTexts::kCsvNotUtf8.arg(name)), {}};
    CsvParse parse = ParseCsv(text);
    if (parse.error == CsvError::OpenQuote)
        return {CliStatus::Failure(ExitCode::NotSafe, CliTexts::kCsvOpenQuote.arg(name)), {}};
    if (parse.error == CsvError::StrayQuote) {
        return {CliStatus::Failure(ExitCode::NotSafe,
                                   CliTexts::kCsvStrayQuote.arg(name).arg(parse.record)),
                {}};
    }
    if (parse.records.isEmpty() || parse.records.constFirst() != CsvHeader()) {
        const QString expected = CsvText({CsvHeader()}).trimmed();
        return {CliStatus::Failure(ExitCode::NotSafe, CliTexts::kCsvBadHeader.arg(name, expected)),
                {}};
    }
    parse.records.removeFirst();
    for (qsizetype index = 0; index < parse.records.size(); ++index) {
        const qsizetype fields = parse.records.at(index).size();
        if (fields != CsvHeader().size()) {
            return {
                CliStatus::Failure(ExitCode::NotSafe,
                                   CliTexts::kCsvBadRow.arg(name).arg(index + 2).arg(fields).arg(
                                       CsvHeader().size())),
                {}};
        }
    }
    for (qsizetype index = 0; index < parse.records.size(); ++index) {
        const CsvRecord &record = parse.records.at(index);
        for (qsizetype field = 0; field < record.size(); ++field) {
            if (HoldsOnlyXmlCharacters(record.at(field)))
                continue;
            const QString where
                = CliTexts::kUnstorableInField.arg(name).arg(index + 2).arg(CsvHeader().at(field));
            const CliStatus refused = CheckStorable(record.at(field), where);
            return {CliStatus::Failure(ExitCode::NotSafe, refused.message), {}};
        }
    }
    return {CliStatus::Success(), parse.records};
}

} // namespace

CliStatus RunExportCsv(const CommandContext &context)
{
    const QString output = context.options.value(CliOption::kOutput);
    return ReadSafeCards(context, [&output](const NodeHandle &cards) {
        // Written card by card: the plaintext of a card is held only until it is written.
        ExportWriter writer(output);
        static_cast<void>(WriteSafeCsv(
            cards, [&writer](const QByteArray &line) { return writer.AppendUtf8(line); }));
        // A failed write is what Finish reports.
        return writer.Finish();
    });
}

CliStatus RunImportCsv(const CommandContext &context, SafeFormat format)
{
    const CsvRecords csv = ReadCsvRecords(context.arguments.at(0));
    if (!csv.status.Ok())
        return csv.status;
    SafeDocument document;
    if (SafeDocument::Parse(Schema::kEmptySafeText, &document) != DomCode::Ok)
        return OutOfMemory();
    CategoryMaker categories(document, CardsElement(document));
    int recycled = 0;
    for (const CsvRecord &record : csv.records) {
        if (InRecycleBin(record.at(CsvField::Group))) {
            ++recycled;
            continue;
        }
        if (!AddCsvCard(document, categories.CategoryOf(record.at(CsvField::Group)), record))
            return OutOfMemory();
    }
    const PasswordReading password = ReadNewPassword(CliTexts::kPasswordPrompt);
    if (!password.status.Ok())
        return password.status;
    const NewSafeKey key = KeyForNewPassword(format, password.password);
    if (!key.status.Ok())
        return key.status;
    const CliStatus stored
        = StoreNewSafe(document, context.arguments.at(1), key.key, context.codePage);
    if (stored.Ok() && recycled > 0)
        Remark(context, CliTexts::kCsvRecycleBinLeftOut.arg(recycled));
    return stored;
}
