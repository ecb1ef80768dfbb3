#pragma once

#include <QStringList>

// Runs the tool on its command line (the program's name first): picks the command, parses
// its options, runs it and prints any failure to standard error. Gives the exit code.
int RunCommandLine(const QStringList &arguments);
// The command word of a command line (the program's name first); empty when there is none.
QString CommandWord(const QStringList &arguments);
