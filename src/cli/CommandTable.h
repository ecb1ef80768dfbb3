#pragma once

#include "cli/CliCommands.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <vector>

// One positional argument of a command, as its help lists it.
struct CommandArgument
{
    QString name;
    QString description;
    QString syntax; // "[PATH]" for an optional one; the name when empty
};

// One command of the tool: its word, its help, its arguments and options, and its code.
struct CommandDefinition
{
    QString name;
    QString summary;     // one line for the tool's help
    QString description; // the paragraph of the command's own help
    QList<CommandArgument> arguments;
    int requiredArguments = 0;
    QList<QCommandLineOption> options;
    CliStatus (*run)(const CommandContext &) = nullptr;

    int MaximumArguments() const { return static_cast<int>(arguments.size()); }
    QString Synopsis() const;
};

// Every command, in the order the tool's help lists them.
const std::vector<CommandDefinition> &Commands();
// The command with this word; null when there is none.
const CommandDefinition *FindCommand(const QString &name);

// The options every command takes: the code page of safe files, the descriptor the
// passwords come from, and quiet.
QCommandLineOption CodePageOption();
QCommandLineOption PasswordDescriptorOption();
QCommandLineOption QuietOption();

// Options for the command tables.
QCommandLineOption Flag(const QString &name, const QString &description);
QCommandLineOption Valued(const QString &name, const QString &description,
                          const QString &valueName);
QCommandLineOption JsonOption();
QCommandLineOption KeyFileOption();
QCommandLineOption ShowValuesOption();
QCommandLineOption CsvOption();

// The commands that change a card or move items, and those that find and copy values.
std::vector<CommandDefinition> ChangeCommands();
std::vector<CommandDefinition> FindCommands();

// The tool's help: commands, path syntax and exit codes.
QString ToolHelpText();
// The paragraph broken into lines of at most `width` characters at spaces, each line after
// the first starting with `indent`.
QString WrappedText(const QString &paragraph, qsizetype width, const QString &indent = {});
