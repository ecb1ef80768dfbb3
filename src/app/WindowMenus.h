#pragma once

#include "app/MenuBar.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CommandRegistry;
class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class SafeView;

// The menu bar at the top of the main window and the toolbar of switches under it, both
// showing the window's command actions. Each switch is one checkable action, shared by its
// "View" menu item, its toolbar button and its key, so all three always show the switch's
// state. The "Edit" menu holds the current view's context commands, the very actions of
// its context menu.
class WindowMenus : public QObject
{
    Q_OBJECT
public:
    // `fillRecent` fills the "Open Recent" submenu each time it opens.
    WindowMenus(QMainWindow *window, SafeView &views, CommandRegistry &commands,
                std::function<void(QMenu *)> fillRecent);

    // Fills the menu bar for the kind. For an open safe the switches go off (without their
    // commands) and their toolbar shows; without one it hides.
    void Show(MenuBarKind kind);
    MenuBarKind Kind() const { return m_kind; }
    // The action of a switch command (Enable Editing, Show Values, Show Not Actual
    // Passwords), else null.
    QAction *Switch(CommandId command) const;
    QToolBar *SwitchBar() const { return m_switchBar; }
    // The toolbar of the commands people reach for most (Save, Lock Safe, Add Card, the
    // copies, Generate Password), before the switches; the search field goes at its end.
    QToolBar *CommandBar() const { return m_commandBar; }
    // Puts the current view's commands above Find in the Edit menu and asks every command
    // whether it is enabled now; the view's keys work while its commands are there.
    void RefreshEditMenu();

private:
    void CreateCommandBar();
    void CreateSwitches();
    void CreateRecentMenu();
    void FollowFocus(QWidget *now);
    QMenu *CurrentViewMenu() const;

    QMainWindow *m_window;
    SafeView &m_views;
    CommandRegistry &m_commands;
    std::function<void(QMenu *)> m_fillRecent;
    MenuBarKind m_kind = MenuBarKind::NoSafe;
    QToolBar *m_commandBar = nullptr;
    QToolBar *m_switchBar = nullptr;
    QPointer<QMenu> m_editMenu;
    QAction *m_viewSeparator = nullptr;
    QList<QAction *> m_viewActions;
    QPointer<QMenu> m_shownViewMenu;
    QPointer<QWidget> m_currentView;
};
