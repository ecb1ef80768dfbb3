/*
 * Supplies the dialogs' command rows, the lookups over any command table, and helpers for filling
 * in a row's keys and places. The lookups scan from the front and return a pointer into the
 * caller's table, valid only as long as that table's storage.
 */
#include "resources/CommandTable.h"

#include "resources/Texts.h"

#include <algorithm>

QKeySequence StandardKeyOr(QKeySequence::StandardKey key, QKeyCombination fallback)
{
    const QKeySequence sequence(key);
    return sequence.isEmpty() ? QKeySequence(fallback) : sequence;
}

CommandPlaces Places(std::initializer_list<CommandPlace> places)
{
    // Starts with no place set, so an empty list gives none. DialogEditMenu and DialogButtons give
    // 1024 | 2048 = 3072.
    CommandPlaces all;
    for (CommandPlace place : places)
        all |= place;
    return all;
}

namespace {

using Place = CommandPlace;

// The dialogs' Edit bars have no keys: the fields' own keys copy and paste.
std::vector<CommandRow> DialogRows()
{
    const Checkable no = Checkable::No;
    const CommandPlaces both = Places({Place::DialogEditMenu, Place::DialogButtons});
    const CommandPlaces menu(Place::DialogEditMenu);
    // Rows hold the addresses of the texts, not copies. The last three fields stay null, as the
    // dialog runs these commands itself.
    return {
        {CommandId::DialogCopy,
         "dialogCopy",
         &Texts::kCopyItem,
         {},
         ToolbarPicture::Copy,
         no,
         both},
        {CommandId::DialogPaste,
         "dialogPaste",
         &Texts::kPasteItem,
         {},
         ToolbarPicture::Paste,
         no,
         both},
        {CommandId::DialogPastePassword,
         "dialogPastePassword",
         &Texts::kPastePasswordItem,
         {},
         ToolbarPicture::PastePassword,
         no,
         both},
        {CommandId::DialogOptions,
         "dialogOptions",
         &Texts::kOptionsItem,
         {},
         std::nullopt,
         no,
         menu},
    };
}

} // namespace

std::span<const CommandRow> DialogCommandTable()
{
    // Built on the first call and never changed after, so spans and row pointers taken from it
    // stay valid until the program ends.
    static const std::vector<CommandRow> rows = DialogRows();
    return rows;
}

const CommandRow *RowIn(std::span<const CommandRow> table, CommandId command)
{
    const auto found = std::find_if(table.begin(), table.end(), [command](const CommandRow &row) {
        return row.command == command;
    });
    return found == table.end() ? nullptr : &*found;
}

const CommandRow *RowNamed(std::span<const CommandRow> table, std::string_view name)
{
    // Compares the characters, not the pointers, so every row needs a name that is not null.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const CommandRow &row) { return row.name == name; });
    return found == table.end() ? nullptr : &*found;
}
