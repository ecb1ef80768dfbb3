#include "dialogs/MenuBarBuilder.h"

#include "dialogs/MenuAccessibility.h"
#include "resources/CommandRegistry.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

void AddDropDown(QToolBar *bar, QWidget *owner, const DropDown &dropDown,
                 const CommandRegistry &commands)
{
    const QString name = QString::fromLatin1(dropDown.name);
    auto *menu = new QMenu(bar);
    menu->setObjectName(name + QStringLiteral("Menu"));
    FollowSharedActions(menu);
    for (const char *row : dropDown.rows) {
        if (IsSeparator(row)) {
            menu->addSeparator();
            continue;
        }
        QAction *action = commands.Action(commands.Named(row));
        if (!action)
            continue;
        // The rows show their texts; the pictures belong to the buttons.
        action->setIconVisibleInMenu(false);
        menu->addAction(action);
        // The popup is not on screen while the key is pressed (and a hidden button is never
        // shown), so the owner window carries the action for its keys to work.
        if (!action->shortcuts().isEmpty())
            owner->addAction(action);
    }

    auto *button = new QToolButton(bar);
    button->setObjectName(name + QStringLiteral("Button"));
    button->setText(*dropDown.caption);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *place = bar->addWidget(button);
    place->setObjectName(name + QStringLiteral("Place"));
    place->setVisible(!dropDown.hidden);
}

} // namespace

QList<CommandId> CommandsOf(const BarLayout &layout, std::span<const CommandRow> table)
{
    QList<CommandId> commands;
    auto add = [&commands, table](const char *name) {
        const CommandRow *row = RowNamed(table, name);
        if (row && !commands.contains(row->command))
            commands.append(row->command);
    };
    for (const DropDown &dropDown : layout.dropDowns) {
        for (const char *name : dropDown.rows)
            add(name);
    }
    for (const char *name : layout.toolButtons)
        add(name);
    return commands;
}

QToolBar *BuildMenuBar(QWidget *owner, const BarLayout &layout, const CommandRegistry &commands)
{
    if (!owner || layout.dropDowns.empty())
        return nullptr;
    auto *bar = new QToolBar(owner);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    // A right click on the bar would otherwise offer to hide it.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);

    for (const DropDown &dropDown : layout.dropDowns)
        AddDropDown(bar, owner, dropDown, commands);
    for (const char *name : layout.toolButtons) {
        if (QAction *action = commands.Action(commands.Named(name)))
            bar->addAction(action);
    }

    if (auto *window = qobject_cast<QMainWindow *>(owner))
        window->addToolBar(Qt::BottomToolBarArea, bar);
    return bar;
}
