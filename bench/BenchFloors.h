#pragma once

#include <QString>
#include <QStringList>

// The floors of the tool's commands: small programs doing only the work a command cannot
// do without. Each reads the safe's password as one line of standard input, as the tool
// does from a pipe, and then decrypts, inflates, converts the code page to UTF-8, parses
// the text in place with pugixml and prints what the command prints; the floor of a change
// also serialises the text, converts it back, deflates, encrypts, writes, syncs and renames
// the file. Each runs in a child process of its own, started with its name and arguments.
namespace BenchFloors {

// The names the children are started with, and what follows each name:
inline const QString kExport = QStringLiteral("--floor-export");          // SAFE
inline const QString kCsv = QStringLiteral("--floor-csv");                // SAFE
inline const QString kList = QStringLiteral("--floor-list");              // SAFE
inline const QString kShow = QStringLiteral("--floor-show");              // SAFE PATH
inline const QString kSearch = QStringLiteral("--floor-search");          // SAFE TEXT
inline const QString kSearchFold = QStringLiteral("--floor-search-fold"); // SAFE TEXT
inline const QString kTwoOpens = QStringLiteral("--floor-two-opens");     // SAFE-A SAFE-B
inline const QString kChange = QStringLiteral("--floor-change");          // SAFE OUT
inline const QString kThreeOpens = QStringLiteral("--floor-three-opens"); // A B C OUT

// Runs the floor the arguments name (the program's own arguments, from the first after
// its name); the exit code, or -1 when they name no floor.
int Run(const QStringList &arguments);

} // namespace BenchFloors
