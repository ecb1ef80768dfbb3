#pragma once

#include "cli/CliCommands.h"
#include "interop/ForeignFormats.h"
#include "interop/ForeignRead.h"

#include <QByteArray>
#include <QString>

// The hint for a file given without --from that is another program's export.
QString ForeignFormatHint(const QString &name, ForeignFormat format);
// The list `import --formats` prints.
QString ForeignFormatsText();
// The tool's failure for a file that could not be read.
CliStatus ReadFailure(const ForeignRead &read);

// import with --from, or a file that is a KeePass database: reads the other program's file
// and writes a new safe in `safeFormat`, with the report of what came and what did not.
CliStatus RunImportForeign(const CommandContext &context, ForeignFormat format,
                           const QByteArray &bytes, SafeFormat safeFormat);
// export --to kdbx: the safe as a KDBX 4 database on standard output.
CliStatus RunExportKdbx(const CommandContext &context);
