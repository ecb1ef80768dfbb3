#pragma once

#include <QString>

// The texts of the command-line tool: prompts, errors and the parts of its help.
namespace CliTexts {

inline const QString kToolName = QStringLiteral("coffrel-cli");
inline const QString kErrorPrefix = QStringLiteral("coffrel-cli: ");

// Password prompts.
inline const QString kPasswordPrompt = QStringLiteral("Password:");
inline const QString kRepeatPasswordPrompt = QStringLiteral("Repeat password:");
inline const QString kCurrentPasswordPrompt = QStringLiteral("Current password:");
inline const QString kNewPasswordPrompt = QStringLiteral("New password:");

// Errors, each a sentence after "coffrel-cli: ".
inline const QString kPasswordsDiffer = QStringLiteral("the passwords do not match");
inline const QString kNoPasswordInput = QStringLiteral("no password on standard input");
inline const QString kPasswordNotUtf8 = QStringLiteral("the password is not valid UTF-8");
inline const QString kCannotOpen = QStringLiteral("cannot open %1: %2");
inline const QString kCannotOpenNoReason = QStringLiteral("cannot open %1");
inline const QString kIsFolder = QStringLiteral("it is a folder");
inline const QString kWrongPassword = QStringLiteral("wrong password or damaged file");
inline const QString kNotSafeFile = QStringLiteral("not a safe file");
inline const QString kNotWellFormedSafe
    = QStringLiteral("the safe's text is not a well-formed XML document");
inline const QString kTooLarge
    = QStringLiteral("%1 is too large for a safe (a safe holds at most %2 MiB of text)");
inline const QString kTooDeep
    = QStringLiteral("%1 nests categories deeper than %2 levels, more than a safe may hold");
inline const QString kOutOfMemory = QStringLiteral("not enough memory");
inline const QString kNotRegularFile
    = QStringLiteral("%1 is not a regular file; only a regular file is replaced");
inline const QString kProcessPrompt = QStringLiteral("Text:");
inline const QString kNotWellFormedXml = QStringLiteral("%1 is not a well-formed XML document");
inline const QString kUnknownEncoding = QStringLiteral("%1 declares the unknown encoding %2");
inline const QString kBadEncoding = QStringLiteral("%1 is not valid text in the encoding %2");
inline const QString kCannotWrite = QStringLiteral("cannot write %1: %2");
inline const QString kCannotWriteNoReason = QStringLiteral("cannot write %1");
inline const QString kNotEncodable
    = QStringLiteral("cannot write %1: a name holds a character that code page %2 cannot hold");
inline const QString kCannotWriteOutput = QStringLiteral("cannot write to standard output");
inline const QString kExists = QStringLiteral("%1 already exists; add --force to replace it");
inline const QString kNoSuchPath = QStringLiteral("no such card or category: %1");
inline const QString kNotACategory = QStringLiteral("not a category: %1");
inline const QString kNotACard = QStringLiteral("not a card: %1");
inline const QString kCardOnlyInCategory
    = QStringLiteral("a card can only be added inside a category");
inline const QString kNoCardsElement = QStringLiteral("the safe holds no Cards element");
inline const QString kEmptyCardName = QStringLiteral("the card name must not be empty");
inline const QString kEmptyCategoryName = QStringLiteral("the category name must not be empty");
inline const QString kUnknownTemplate = QStringLiteral("no card template named %1 (templates: %2)");
inline const QString kCannotAdd = QStringLiteral("the new item could not be added");
inline const QString kBadCodePage
    = QStringLiteral("unsupported code page %1 (use 874 or 1250 to 1258)");
inline const QString kBadLength = QStringLiteral("the length must be a number from %1 to %2");
inline const QString kNoCharacterClass
    = QStringLiteral("at least one kind of character must stay on");
inline const QString kNoCommand = QStringLiteral("no command given; see coffrel-cli --help");
inline const QString kUnknownCommand
    = QStringLiteral("unknown command: %1; see coffrel-cli --help");
inline const QString kWrongArgumentCount
    = QStringLiteral("wrong number of arguments; see coffrel-cli %1 --help");

// The end of the tool's help, after the list of commands.
inline const QString kToolHelpTail = QStringLiteral(
    "\nOptions of every command:\n"
    "  --codepage N   The code page of safe files: 874 or 1250 to 1258 (default: the\n"
    "                 stored CodePage setting, else 1252).\n"
    "  -h, --help     Help; \"coffrel-cli COMMAND --help\" for one command.\n"
    "  -v, --version  The version (given without a command).\n"
    "\nPaths name a category or card by its names from the top level down, joined by\n"
    "\"/\", as ls prints them: \"Web/Mail/Work\". In a name, \"/\" is written \"\\/\",\n"
    "\"\\\" as \"\\\\\" and a line break as \"\\n\". A leading and a trailing \"/\" are\n"
    "ignored; \"/\" alone is the top level. Of two items with the same name, the first.\n"
    "\nPasswords are read from the terminal without echo; a new one is asked twice.\n"
    "When standard input is not a terminal, each password is one line of it (UTF-8).\n"
    "\nExit codes:\n"
    "  0  success\n"
    "  1  bad arguments, no such card or category, a refused overwrite, passwords\n"
    "     that do not match\n"
    "  2  the file cannot be opened or read\n"
    "  3  wrong password or damaged file\n"
    "  4  not a safe file, not a well-formed XML document, a safe too large or nested\n"
    "     too deep\n"
    "  5  the safe or the output cannot be written\n"
    "  6  not enough memory\n");

} // namespace CliTexts
