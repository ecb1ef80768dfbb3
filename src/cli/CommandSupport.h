#pragma once

#include "cli/CliCommands.h"
#include "document/NodeHandle.h"
#include "document/SafeDocument.h"

#include <QString>

#include <functional>

// What a path must name for a command.
enum class ItemKind { CardOrCategory, Card, Category, CategoryOrTopLevel };

// The item a path names, or why it names none of the kind wanted.
struct [[nodiscard]] ItemTarget
{
    CliStatus status;
    NodeHandle node;
};

// Finds the item at `path` below the safe's Cards element and checks its kind; the top
// level (the Cards element) only for CategoryOrTopLevel.
ItemTarget FindItem(const SafeDocument &document, const QString &path, ItemKind kind);

// A change of an open safe's document; gives Success when the safe should be written.
using DocumentChange = std::function<CliStatus(const SafeDocument &document)>;

// Opens the safe named by the command's first argument, applies the change and writes the
// safe through the shared write path. Nothing is written when the change fails.
CliStatus ChangeSafe(const CommandContext &context, const DocumentChange &change);

// A reading of an open safe's tree, from its Cards element.
using CardsReading = std::function<CliStatus(const NodeHandle &cards)>;

// Opens the safe named by the command's first argument for reading and gives its Cards
// element to `read`; a safe without one is refused as not a safe.
CliStatus ReadSafeCards(const CommandContext &context, const CardsReading &read);

// Prints an informational line on standard output, unless the run is quiet.
CliStatus Inform(const CommandContext &context, const QString &line);

// Refuses a text a safe cannot store exactly (a NUL, another control character but tab and
// line ends), naming `what` holds it, the character and its position; nothing is changed.
CliStatus CheckStorable(const QString &text, const QString &what);
// Prints a remark for a person on standard error, unless the run is quiet.
void Remark(const CommandContext &context, const QString &line);
