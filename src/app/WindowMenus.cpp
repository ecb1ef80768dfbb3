#include "app/WindowMenus.h"

#include "resources/CommandRegistry.h"
#include "views/CategoryTree.h"
#include "views/ContextMenus.h"
#include "views/SafeView.h"
#include "views/ValueList.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>

WindowMenus::WindowMenus(QMainWindow *window, SafeView &views, CommandRegistry &commands,
                         std::function<void(QMenu *)> fillRecent)
    : QObject(window)
    , m_window(window)
    , m_views(views)
    , m_commands(commands)
    , m_fillRecent(std::move(fillRecent))
{
    m_window->menuBar()->setObjectName(QStringLiteral("menuBar"));
    CreateSwitches();
    CreateRecentMenu();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { FollowFocus(now); });
}

void WindowMenus::CreateSwitches()
{
    m_switchBar = new QToolBar(m_window);
    m_switchBar->setObjectName(QStringLiteral("switchBar"));
    m_switchBar->setMovable(false);
    m_switchBar->setFloatable(false);
    m_switchBar->setIconSize(QSize(16, 16));
    // A right click on the bar would otherwise offer to hide it.
    m_switchBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_window->addToolBar(Qt::TopToolBarArea, m_switchBar);
    for (CommandId command : ToolButtonsOf(MenuBarKind::SafeOpen)) {
        QAction *action = m_commands.Action(command);
        // The window carries the switches, so their keys work whatever menus are shown.
        m_window->addAction(action);
        m_switchBar->addAction(action);
        // Tab reaches the buttons after the views; Space toggles them.
        if (QWidget *button = m_switchBar->widgetForAction(action))
            button->setFocusPolicy(Qt::TabFocus);
    }
    m_switchBar->setVisible(false);
}

// The submenu of the last safes opened, filled afresh each time it opens; one for the
// window's life, shown by the "Open Recent" row of either File menu.
void WindowMenus::CreateRecentMenu()
{
    auto *recent = new QMenu(m_window->menuBar());
    recent->setObjectName(QStringLiteral("recentMenu"));
    m_commands.Action(CommandId::OpenRecent)->setMenu(recent);
    if (!m_fillRecent)
        return;
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { m_fillRecent(recent); });
    m_fillRecent(recent);
}

QAction *WindowMenus::Switch(CommandId command) const
{
    const CommandRow *row = RowOf(command);
    if (!row || row->checkable != Checkable::Yes)
        return nullptr;
    return m_commands.Action(command);
}

void WindowMenus::Show(MenuBarKind kind)
{
    m_kind = kind;
    m_viewActions.clear();
    m_shownViewMenu = nullptr;
    if (m_fillRecent)
        m_fillRecent(m_commands.Action(CommandId::OpenRecent)->menu());
    FillMenuBar(m_window->menuBar(), kind, m_commands);
    m_editMenu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("editMenu"),
                                                         Qt::FindDirectChildrenOnly);
    m_viewSeparator = nullptr;
    if (m_editMenu) {
        connect(m_editMenu, &QMenu::aboutToShow, this, &WindowMenus::RefreshEditMenu);
        // The view's commands go between Paste and Find, behind a separator of their own.
        m_viewSeparator = m_editMenu->insertSeparator(m_commands.Action(CommandId::Find));
    }
    const bool safeOpen = kind == MenuBarKind::SafeOpen;
    for (CommandId command : ToolButtonsOf(MenuBarKind::SafeOpen)) {
        if (!safeOpen)
            continue;
        QAction *action = m_commands.Action(command);
        const QSignalBlocker blocker(action);
        action->setChecked(false);
    }
    m_switchBar->setVisible(safeOpen);
    RefreshEditMenu();
}

void WindowMenus::FollowFocus(QWidget *now)
{
    if (now && (now == m_views.Tree() || now == m_views.List()) && now != m_currentView) {
        m_currentView = now;
        RefreshEditMenu();
    }
}

QMenu *WindowMenus::CurrentViewMenu() const
{
    if (m_kind != MenuBarKind::SafeOpen)
        return nullptr;
    if (m_currentView && m_currentView == m_views.List())
        return m_views.ValueMenu();
    return m_views.TreeMenu();
}

void WindowMenus::RefreshEditMenu()
{
    QMenu *viewMenu = m_editMenu ? CurrentViewMenu() : nullptr;
    if (viewMenu)
        m_views.ApplyMenuKeys(viewMenu);
    m_commands.RefreshEnabled();
    if (!m_editMenu || viewMenu == m_shownViewMenu)
        return;
    for (QAction *action : m_viewActions)
        m_editMenu->removeAction(action);
    m_viewActions = viewMenu ? viewMenu->actions() : QList<QAction *>();
    m_editMenu->insertActions(m_viewSeparator, m_viewActions);
    m_viewSeparator->setVisible(!m_viewActions.isEmpty());
    m_shownViewMenu = viewMenu;
}
