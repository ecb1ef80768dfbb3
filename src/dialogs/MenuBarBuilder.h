#pragma once

#include "resources/CommandIds.h"
#include "resources/Icons.h"

#include <QKeySequence>
#include <QString>

#include <functional>
#include <span>

class QToolBar;
class QWidget;

// Runs the command of a chosen menu row or toolbar button.
using CommandDispatch = std::function<void(CommandId)>;
// The key of a command on a bar; an empty sequence for none.
using ShortcutLookup = QKeySequence (*)(CommandId);

// One popup row; a null text is a separator.
struct PopupRow
{
    const QString *text;
    CommandId command;
};

inline constexpr PopupRow kPopupSeparator{nullptr, CommandId::None};

// A drop-down button of the bar and the popup it opens.
struct DropDown
{
    const QString *caption;
    const char *name;
    std::span<const PopupRow> rows;
    bool hidden = false;
};

// A picture button after the drop-down buttons.
struct ToolButton
{
    ToolbarPicture picture;
    CommandId command;
    const QString *tip;
    bool checkable;
};

struct BarLayout
{
    std::span<const DropDown> dropDowns;
    std::span<const ToolButton> toolButtons;
};

// Builds a bottom menu bar of the layout as a child of `owner`: the drop-down buttons
// followed by the toolbar buttons, check buttons unchecked. Every action carries its
// command number (QAction::data) and a chosen one is handed to `dispatch`. With
// `shortcuts`, popup rows get their keys, carried by the owner window. Gives null for a
// layout without drop-downs.
QToolBar *BuildMenuBar(QWidget *owner, const BarLayout &layout, ShortcutLookup shortcuts,
                       const CommandDispatch &dispatch);
