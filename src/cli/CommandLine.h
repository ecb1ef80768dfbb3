#pragma once

#include "cli/CliStatus.h"

#include <QStringList>

// Runs the tool on its command line (the program's name first): picks the command, parses
// its options, runs it and prints any failure to standard error. Gives the exit code.
int RunCommandLine(const QStringList &arguments);
// The command word of a command line (the program's name first); empty when there is none.
QString CommandWord(const QStringList &arguments);

// The process's arguments as text. An argument that is not valid UTF-8 is refused, naming
// it with its stray bytes written as \xFF: decoded, it would name another file or card than
// the one meant.
struct [[nodiscard]] DecodedArguments
{
    CliStatus status;
    QStringList arguments;
};
DecodedArguments DecodeArguments(int argc, const char *const argv[]);
// Prints a failure to standard error as every command does; gives its exit code.
int ReportFailure(const CliStatus &status);
