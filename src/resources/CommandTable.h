#pragma once

#include "resources/CommandIds.h"
#include "resources/Icons.h"

#include <QFlags>
#include <QKeySequence>
#include <QList>

#include <optional>
#include <span>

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

// The places of the main window: its menu bar, its switches and the views' context menus.
inline constexpr CommandPlaces kWindowPlaces
    = CommandPlaces(CommandPlace::FileMenu) | CommandPlace::EditMenu | CommandPlace::ViewMenu
      | CommandPlace::ToolsMenu | CommandPlace::HelpMenu | CommandPlace::SwitchBar
      | CommandPlace::CommandBar | CommandPlace::RootMenu | CommandPlace::CategoryMenu
      | CommandPlace::CardMenu | CommandPlace::ValueMenu;
// The context menus of the tree and the list.
inline constexpr CommandPlaces kViewMenuPlaces = CommandPlaces(CommandPlace::RootMenu)
                                                 | CommandPlace::CategoryMenu
                                                 | CommandPlace::CardMenu | CommandPlace::ValueMenu;

enum class Checkable { No, Yes };

// One command: its stable name (the action's objectName is the name and "Action"), its
// text, its keys (the first one shown in menus), its picture, whether it is a switch, and
// where it is shown.
struct CommandRow
{
    CommandId command;
    const char *name;
    const QString *text;
    QList<QKeySequence> keys;
    std::optional<ToolbarPicture> picture;
    Checkable checkable;
    CommandPlaces places;
};

// Every command of the program, the window's and the dialogs'. Asked first once the
// application exists, since the desktop's keys come from its platform.
std::span<const CommandRow> CommandTable();
// The row of a command; null for CommandId::None.
const CommandRow *RowOf(CommandId command);
// The commands shown in any of the places, in the table's order.
QList<CommandId> CommandsIn(CommandPlaces places);
