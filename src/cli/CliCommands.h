#pragma once

#include "cli/CliStatus.h"
#include "storage/CodePage.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The names of the tool's options, as the parser and the commands know them.
namespace CliOption {
inline const QString kCodePage = QStringLiteral("codepage");
inline const QString kForce = QStringLiteral("force");
inline const QString kLength = QStringLiteral("length");
inline const QString kNoUpper = QStringLiteral("no-upper");
inline const QString kNoLower = QStringLiteral("no-lower");
inline const QString kNoDigits = QStringLiteral("no-digits");
inline const QString kProcess = QStringLiteral("process");
inline const QString kShowValues = QStringLiteral("show-values");
inline const QString kTemplate = QStringLiteral("template");
inline const QString kDescription = QStringLiteral("description");
inline const QString kFormat = QStringLiteral("format");
inline const QString kJson = QStringLiteral("json");
} // namespace CliOption

// What a command runs with: its own arguments after the command word, the parsed
// options, and the code page of safe files.
struct CommandContext
{
    QStringList arguments;
    const QCommandLineParser &options;
    CodePage codePage;
};

// The commands; each writes its result to standard output and reports how it ended.
CliStatus RunExport(const CommandContext &context);
CliStatus RunImport(const CommandContext &context);
CliStatus RunPasswd(const CommandContext &context);
CliStatus RunInfo(const CommandContext &context);
CliStatus RunList(const CommandContext &context);
CliStatus RunShow(const CommandContext &context);
CliStatus RunAddCard(const CommandContext &context);
CliStatus RunAddCategory(const CommandContext &context);
CliStatus RunGenerate(const CommandContext &context);
CliStatus RunRefresh(const CommandContext &context);
