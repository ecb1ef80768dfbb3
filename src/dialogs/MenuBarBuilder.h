#pragma once

#include "resources/CommandTable.h"

#include <QList>
#include <QString>

#include <functional>
#include <span>

class CommandRegistry;
class QToolBar;
class QWidget;

// Runs the command of a chosen menu row or toolbar button.
using CommandDispatch = std::function<void(CommandId)>;

// A drop-down button of a bar and the popup it opens: its rows are the names of commands
// and separators.
struct DropDown
{
    const QString *caption;
    const char *name;
    CommandNames rows;
    bool hidden = false;
};

struct BarLayout
{
    std::span<const DropDown> dropDowns;
    // The picture buttons after the drop-down buttons.
    CommandNames toolButtons;
};

// The commands of the table that a layout shows, each once.
QList<CommandId> CommandsOf(const BarLayout &layout, std::span<const CommandRow> table);

// Builds a bottom menu bar of the layout as a child of `owner` from the actions of
// `commands`: the drop-down buttons followed by the picture buttons, check buttons
// unchecked. A row with keys is carried by the owner window too, so its keys work while
// the popup is closed. Gives null for a layout without drop-downs.
QToolBar *BuildMenuBar(QWidget *owner, const BarLayout &layout, const CommandRegistry &commands);
