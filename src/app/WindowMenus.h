#pragma once

#include "app/MenuBar.h"

#include <QObject>
#include <QPointer>

class QMainWindow;
class QToolBar;
struct Workspace;

// The menu bar at the top of the main window and the toolbar of switches under it. Each
// switch is one checkable action, shared by its "View" menu item, its toolbar button and
// its key, so all three always show the switch's state; the switch's command follows the
// action's toggled signal, whichever way it was toggled. The "Edit" menu holds the
// current view's context commands, the very actions of its context menu.
class WindowMenus : public QObject
{
    Q_OBJECT
public:
    WindowMenus(QMainWindow *window, Workspace &views, MenuBarParts parts);

    // Fills the menu bar for the kind. For an open safe the switches go off (without their
    // commands) and their toolbar shows; without one it hides.
    void Show(MenuBarKind kind);
    MenuBarKind Kind() const { return m_kind; }
    // The action of a switch command (Enable Editing, Show Values, Show Not Actual
    // Passwords), else null.
    QAction *Switch(CommandId command) const;
    QToolBar *SwitchBar() const { return m_switchBar; }
    // Puts the current view's commands above Find in the Edit menu and grays them as its
    // context menu would be now; their keys work while they are enabled.
    void RefreshEditMenu();

Q_SIGNALS:
    void SwitchToggled(CommandId command, bool on);

private:
    void CreateSwitches();
    void FollowFocus(QWidget *now);
    QMenu *CurrentViewMenu() const;

    QMainWindow *m_window;
    Workspace &m_views;
    MenuBarParts m_parts;
    MenuBarKind m_kind = MenuBarKind::NoSafe;
    QList<QAction *> m_switches;
    QToolBar *m_switchBar = nullptr;
    QPointer<QMenu> m_editMenu;
    QAction *m_viewSeparator = nullptr;
    QList<QAction *> m_viewActions;
    QPointer<QMenu> m_shownViewMenu;
    QPointer<QWidget> m_currentView;
};
