#pragma once

#include "resources/CommandIds.h"
#include "resources/Icons.h"

#include <QFlags>
#include <QKeySequence>
#include <QList>

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

// The menus and bars a command's action is shown in.
enum class CommandPlace : unsigned {
    FileMenu = 1u << 0,
    EditMenu = 1u << 1,
    ViewMenu = 1u << 2,
    ToolsMenu = 1u << 3,
    HelpMenu = 1u << 4,
    SwitchBar = 1u << 5,
    RootMenu = 1u << 6,
    CategoryMenu = 1u << 7,
    CardMenu = 1u << 8,
    ValueMenu = 1u << 9,
    DialogEditMenu = 1u << 10,
    DialogButtons = 1u << 11,
    // The toolbar of the commands people reach for most, beside the switches.
    CommandBar = 1u << 12,
};
Q_DECLARE_FLAGS(CommandPlaces, CommandPlace)
Q_DECLARE_OPERATORS_FOR_FLAGS(CommandPlaces)

enum class Checkable { No, Yes };

// What the commands of a table act on: the program that shows the table's actions. The
// table's owner defines it; this layer only passes it on.
class CommandHost;
// What a command does when chosen, and whether it can run now (always without a rule).
using CommandAction = void (*)(CommandHost &host);
using CommandRule = bool (*)(const CommandHost &host);
// What a switch changes when it goes on or off.
using CommandSwitch = void (*)(CommandHost &host, bool on);

// One command: its stable name (the action's objectName is the name and "Action"), its
// text, its keys (the first one shown in menus), its picture, whether it is a switch,
// where it is shown, what it does and when it is enabled, and for a switch what it
// changes. A dialog's commands are run by the dialog itself.
struct CommandRow
{
    CommandId command;
    const char *name;
    const QString *text;
    QList<QKeySequence> keys;
    std::optional<ToolbarPicture> picture;
    Checkable checkable;
    CommandPlaces places;
    CommandAction run = nullptr;
    CommandRule enabled = nullptr;
    CommandSwitch toggled = nullptr;
};

// The desktop's key for a standard command, else the usual one.
QKeySequence StandardKeyOr(QKeySequence::StandardKey key, QKeyCombination fallback);
CommandPlaces Places(std::initializer_list<CommandPlace> places);

// A menu, a bar or a toolbar: the stable names of its commands in the order shown, with
// kSeparator between groups.
using CommandNames = std::span<const char *const>;
inline constexpr const char *kSeparator = "-";
[[nodiscard]] inline bool IsSeparator(std::string_view name)
{
    return name == kSeparator;
}

// The commands of the dialogs' menu bars and button bars.
std::span<const CommandRow> DialogCommandTable();
// The row of a command in a table; null when the table has none.
const CommandRow *RowIn(std::span<const CommandRow> table, CommandId command);
// The row of a command by its stable name; null when the table has none.
const CommandRow *RowNamed(std::span<const CommandRow> table, std::string_view name);
