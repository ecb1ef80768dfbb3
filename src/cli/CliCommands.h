/*
 * Holds what the command table, the parser and the tool's commands share: the option names, the
 * context a command runs with, and the functions that do the work. A table row names its options
 * by these constants and ends with a Run function; that function gets a CommandContext, looks its
 * options up by the same constants, and returns a CliStatus.
 */
#pragma once

#include "cli/CliStatus.h"
#include "storage/CodePage.h"
#include "storage/SafeFormat.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The names of the tool's options, as the parser and the commands know them.
namespace CliOption {
// The names stand without leading dashes, as QCommandLineParser takes them and looks them up.
// Whether an option is a flag or carries a value is settled where it is defined, as with Flag and
// Valued in the table rows.
inline const QString kCodePage = QStringLiteral("codepage");
inline const QString kForce = QStringLiteral("force");
inline const QString kLength = QStringLiteral("length");
inline const QString kNoUpper = QStringLiteral("no-upper");
inline const QString kNoLower = QStringLiteral("no-lower");
inline const QString kNoDigits = QStringLiteral("no-digits");
inline const QString kSymbols = QStringLiteral("symbols");
inline const QString kNoLookAlikes = QStringLiteral("no-look-alikes");
inline const QString kEachKind = QStringLiteral("each-kind");
inline const QString kWords = QStringLiteral("words");
inline const QString kSeparator = QStringLiteral("separator");
inline const QString kProcess = QStringLiteral("process");
inline const QString kShowValues = QStringLiteral("show-values");
inline const QString kTemplate = QStringLiteral("template");
inline const QString kDescription = QStringLiteral("description");
inline const QString kPasswordDescriptor = QStringLiteral("password-fd");
inline const QString kQuiet = QStringLiteral("quiet");
inline const QString kJson = QStringLiteral("json");
inline const QString kCsv = QStringLiteral("csv");
inline const QString kAttribute = QStringLiteral("attribute");
inline const QString kGenerate = QStringLiteral("generate");
// Carries yes or no instead of being a flag, so leaving it out, which changes nothing, stays
// distinct from saying no.
inline const QString kActual = QStringLiteral("actual");
inline const QString kRecursive = QStringLiteral("recursive");
inline const QString kValues = QStringLiteral("values");
inline const QString kIgnoreCase = QStringLiteral("ignore-case");
inline const QString kTimeout = QStringLiteral("timeout");
inline const QString kBase = QStringLiteral("base");
inline const QString kOutput = QStringLiteral("output");
inline const QString kPasswordOf = QStringLiteral("password-of");
inline const QString kNewPassword = QStringLiteral("new-password");
inline const QString kFormat = QStringLiteral("format");
inline const QString kAt = QStringLiteral("at");
inline const QString kTotp = QStringLiteral("totp");
inline const QString kFrom = QStringLiteral("from");
inline const QString kTo = QStringLiteral("to");
inline const QString kFormats = QStringLiteral("formats");
inline const QString kKeyFile = QStringLiteral("key-file");
inline const QString kBreachList = QStringLiteral("breach-list");
inline const QString kNoHistory = QStringLiteral("no-history");
} // namespace CliOption

// What a command runs with: its own arguments after the command word, the parsed
// options, the code page of safe files, and whether informational lines are left out.
struct CommandContext
{
    // In the order of the table row, with optional ones missing from the end: for "set SAFE PATH
    // NAME" the list has 3 entries, and index 3, the VALUE, does not exist. Check the size before
    // reading an optional one.
    QStringList arguments;
    // A reference, so the parser must outlive the context.
    const QCommandLineParser &options;
    CodePage codePage;
    bool quiet = false;
};

// The commands; each writes its result to standard output and reports how it ended.
CliStatus RunExport(const CommandContext &context);
CliStatus RunExportCsv(const CommandContext &context);
// The one command here with a second parameter: its caller has to supply the format, and it does
// not fit where the signature shared by the others is expected.
CliStatus RunImportCsv(const CommandContext &context, SafeFormat format);
CliStatus RunImport(const CommandContext &context);
CliStatus RunNew(const CommandContext &context);
CliStatus RunPasswd(const CommandContext &context);
CliStatus RunInfo(const CommandContext &context);
CliStatus RunList(const CommandContext &context);
CliStatus RunShow(const CommandContext &context);
CliStatus RunAddCard(const CommandContext &context);
CliStatus RunAddCategory(const CommandContext &context);
CliStatus RunGenerate(const CommandContext &context);
CliStatus RunRefresh(const CommandContext &context);
CliStatus RunSet(const CommandContext &context);
CliStatus RunUnset(const CommandContext &context);
CliStatus RunRemove(const CommandContext &context);
CliStatus RunMove(const CommandContext &context);
CliStatus RunRename(const CommandContext &context);
CliStatus RunSetDescription(const CommandContext &context);
CliStatus RunSearch(const CommandContext &context);
// By its help text it waits until the clipboard is due to be cleared, so the status comes only
// after that wait.
CliStatus RunClip(const CommandContext &context);
CliStatus RunReport(const CommandContext &context);
CliStatus RunTotp(const CommandContext &context);
CliStatus RunDiff(const CommandContext &context);
CliStatus RunMerge(const CommandContext &context);
