#pragma once

#include "cli/CliCommands.h"
#include "interop/KdbxToSafe.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The files of other password keepers that import reads and export writes.
enum class ForeignFormat {
    SafeXml,
    Kdbx,
    KeePassXml,
    KeePassXcCsv,
    BitwardenJson,
    BitwardenCsv,
    ChromeCsv,
    FirefoxCsv,
    OnePasswordCsv,
    LastPassCsv,
};

struct ForeignFormatInfo
{
    ForeignFormat format;
    QString name; // as --from and --to take it
    QString description;
    bool exported = false; // whether export --to writes it
};

// Every format, in the order `import --formats` lists them.
const std::vector<ForeignFormatInfo> &ForeignFormats();
const ForeignFormatInfo *FindForeignFormat(const QString &name);
const ForeignFormatInfo &InfoOf(ForeignFormat format);

// The format a file's bytes look like, when they look like one of the others' exports
// rather than a safe's XML; nullopt when they look like none.
std::optional<ForeignFormat> DetectForeignFormat(const QByteArray &bytes);
// The hint for a file given without --from that is another program's export.
QString ForeignFormatHint(const QString &name, ForeignFormat format);

// The list `import --formats` prints.
QString ForeignFormatsText();

// The cards of a CSV or JSON export of a browser or another password keeper.
struct [[nodiscard]] ForeignRead
{
    CliStatus status;
    KdbxImport import;
};
ForeignRead ReadForeignCsv(ForeignFormat format, const QString &name, const QByteArray &bytes);
ForeignRead ReadBitwardenJson(const QString &name, const QByteArray &bytes);

// A safe as Bitwarden's unencrypted JSON export: categories as folders ("/" nesting them),
// cards as login items whose other values are custom fields.
QByteArray BitwardenJsonFromSafe(const SafeDocument &document);

// import with --from, or a file that is a KeePass database: reads the other program's file
// and writes a new safe in `safeFormat`, with the report of what came and what did not.
CliStatus RunImportForeign(const CommandContext &context, ForeignFormat format,
                           const QByteArray &bytes, SafeFormat safeFormat);
// export --to kdbx: the safe as a KDBX 4 database on standard output.
CliStatus RunExportKdbx(const CommandContext &context);
