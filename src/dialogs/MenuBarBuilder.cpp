/*
 * Turns a layout table into a tool bar of drop-down buttons followed by picture buttons. Popup
 * rows and picture buttons both get their action from MakeAction, so each choice ends in the same
 * dispatch callback with its command number. Qt parents own what is built: the menus and buttons
 * belong to the bar, and the bar belongs to the owner widget.
 */
#include "dialogs/MenuBarBuilder.h"

#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

QAction *MakeAction(QObject *parent, const QString &text, CommandId command,
                    const CommandDispatch &dispatch)
{
    auto *action = new QAction(text, parent);
    action->setData(static_cast<int>(command));
    action->setObjectName(QStringLiteral("action%1").arg(static_cast<int>(command)));
    // The callback is captured by value because the reference passed in may be gone when the
    // action fires. With the parent as context, the connection ends when the parent is destroyed.
    QObject::connect(action, &QAction::triggered, parent, [dispatch, command] {
        if (dispatch)
            dispatch(command);
    });
    return action;
}

void AddDropDown(QToolBar *bar, QWidget *owner, const DropDown &dropDown, ShortcutLookup shortcuts,
                 const CommandDispatch &dispatch)
{
    const QString name = QString::fromLatin1(dropDown.name);
    auto *menu = new QMenu(bar);
    menu->setObjectName(name + QStringLiteral("Menu"));
    for (const PopupRow &row : dropDown.rows) {
        // The null check comes first because the text pointer is dereferenced below.
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = MakeAction(menu, *row.text, row.command, dispatch);
        menu->addAction(action);
        // A null lookup function gives no row a key.
        const QKeySequence shortcut = shortcuts ? shortcuts(row.command) : QKeySequence();
        if (shortcut.isEmpty())
            continue;
        // The popup is not on screen while the key is pressed (and the Edit button is never
        // shown), so the owner window carries the action for its shortcut to fire.
        action->setShortcut(shortcut);
        // The key works while the owner's window is active, wherever the focus is in it. Adding
        // the action to the owner does not hand over ownership; it still belongs to the menu.
        action->setShortcutContext(Qt::WindowShortcut);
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
    // A widget on a tool bar is shown or hidden through the action that addWidget returned, not
    // through the widget itself.
    place->setVisible(!dropDown.hidden);
}

void AddToolButton(QToolBar *bar, const ToolButton &tool, const CommandDispatch &dispatch)
{
    QAction *action = MakeAction(bar, *tool.tip, tool.command, dispatch);
    action->setIcon(ToolbarIcon(tool.picture));
    action->setToolTip(*tool.tip);
    action->setCheckable(tool.checkable);
    action->setChecked(false);
    bar->addAction(action);
}

} // namespace

QToolBar *BuildMenuBar(QWidget *owner, const BarLayout &layout, ShortcutLookup shortcuts,
                       const CommandDispatch &dispatch)
{
    // Checked before anything is created, so a null result leaves nothing behind on the owner.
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
        AddDropDown(bar, owner, dropDown, shortcuts, dispatch);
    for (const ToolButton &tool : layout.toolButtons)
        AddToolButton(bar, tool, dispatch);

    // A main window docks the bar at its bottom edge. For any other owner the caller places the
    // returned bar, as EditingDialog does with setMenuBar.
    if (auto *window = qobject_cast<QMainWindow *>(owner))
        window->addToolBar(Qt::BottomToolBarArea, bar);
    return bar;
}
