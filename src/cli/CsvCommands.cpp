// export --csv and import --csv: the cards of a safe in the CSV layout of KeePassXC.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/ExportWriter.h"
#include "cli/ForeignCommands.h"
#include "cli/InputFile.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"
#include "interop/CsvExport.h"

#include "interop/CsvFormat.h"
#include "interop/CsvSafe.h"
#include "interop/ImportTexts.h"

CliStatus RunExportCsv(const CommandContext &context)
{
    const QString output = context.options.value(CliOption::kOutput);
    return ReadSafeCards(context, [&output](const NodeHandle &cards) {
        // Written card by card: the plaintext of a card is held only until it is written.
        ExportWriter writer(output);
        static_cast<void>(WriteSafeCsv(
            cards, [&writer](QByteArrayView line) { return writer.AppendUtf8(line); }));
        // A failed write is what Finish reports.
        return writer.Finish();
    });
}

CliStatus RunImportCsv(const CommandContext &context, SafeFormat format)
{
    const InputBytes input = ReadInputFile(context.arguments.at(0));
    if (!input.status.Ok())
        return input.status;
    // The plain text of the export: overwritten once read.
    WipedBytes bytes(input.bytes);
    const ForeignRead read = ReadKeePassXcCsv(InputName(context.arguments.at(0)), bytes.Bytes());
    if (!read.Ok())
        return ReadFailure(read);
    const PasswordReading password = ReadNewPassword(CliTexts::kPasswordPrompt);
    if (!password.status.Ok())
        return password.status;
    const NewSafeKey key = KeyForNewPassword(format, password.password);
    if (!key.status.Ok())
        return key.status;
    const CliStatus stored
        = StoreNewSafe(read.import.document, context.arguments.at(1), key.key, context.codePage);
    if (!stored.Ok())
        return stored;
    for (const QString &note : read.import.report.Notes())
        Remark(context, note);
    if (read.import.report.Recycled() > 0)
        Remark(context, ImportTexts::kRecycleBinLeftOut.arg(read.import.report.Recycled()));
    return stored;
}
