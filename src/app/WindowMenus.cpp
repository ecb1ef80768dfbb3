/*
 * Builds the main window's two toolbars and refills its menu bar for each kind, all from actions
 * held by the command registry. The constructor makes the bars hidden; Show then fills the menus,
 * looks up the Edit menu and shows or hides the bars. Focus changes and each opening of the Edit
 * menu lead to RefreshEditMenu, which puts in the actions of the tree's or the list's context
 * menu. The Edit menu, its separator and the record of what was inserted belong to one filling of
 * the menu bar, so Show resets them together.
 */
#include "app/WindowMenus.h"

#include "resources/CommandRegistry.h"
#include "resources/Texts.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"
#include "views/ViewController.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>

// The window is the parent and deletes this object; the views and the registry are held by
// reference and must outlive it. The command bar is made first, which puts it before the switches
// in the same toolbar area.
WindowMenus::WindowMenus(QMainWindow *window, SafeView &views, CommandRegistry &commands,
                         std::function<void(QMenu *)> fillRecent)
    : QObject(window)
    , m_window(window)
    , m_views(views)
    , m_commands(commands)
    , m_fillRecent(std::move(fillRecent))
{
    m_window->menuBar()->setObjectName(QStringLiteral("menuBar"));
    CreateCommandBar();
    CreateSwitches();
    CreateRecentMenu();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { FollowFocus(now); });
}

namespace {

// A toolbar fixed under the menu bar, named for screen readers by its title.
QToolBar *MakeToolBar(QMainWindow *window, const QString &name, const QString &title)
{
    auto *bar = new QToolBar(title, window);
    bar->setObjectName(name);
    bar->setAccessibleName(title);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    // A right click on the bar would otherwise offer to hide it.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

// Tab reaches a bar's buttons after the views; Space presses them. Each is named by its
// command for screen readers.
void FollowAction(QToolBar *bar, QAction *action)
{
    // Null until the action has been added to the bar, so callers add it first.
    QWidget *button = bar->widgetForAction(action);
    if (!button)
        return;
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(QString(action->text()).remove(QLatin1Char('&')));
}

} // namespace

void WindowMenus::CreateCommandBar()
{
    m_commandBar = MakeToolBar(m_window, QStringLiteral("commandBar"), Texts::kCommandBarTitle);
    for (const char *name : CommandButtons()) {
        if (IsSeparator(name)) {
            m_commandBar->addSeparator();
            continue;
        }
        QAction *action = m_commands.Action(m_commands.Named(name));
        if (!action)
            continue;
        m_commandBar->addAction(action);
        FollowAction(m_commandBar, action);
    }
    m_commandBar->setVisible(false);
}

void WindowMenus::CreateSwitches()
{
    m_switchBar = MakeToolBar(m_window, QStringLiteral("switchBar"), Texts::kSwitchBarTitle);
    for (const char *name : ToolButtonsOf(MenuBarKind::SafeOpen)) {
        QAction *action = m_commands.Action(m_commands.Named(name));
        // The window carries the switches, so their keys work whatever menus are shown.
        m_window->addAction(action);
        m_switchBar->addAction(action);
        FollowAction(m_switchBar, action);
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
    const CommandRow *row = m_commands.Row(command);
    if (!row || row->checkable != Checkable::Yes)
        return nullptr;
    return m_commands.Action(command);
}

void WindowMenus::Show(MenuBarKind kind)
{
    m_kind = kind;
    // Forgotten before the refill: with the old m_shownViewMenu kept, showing a second safe could
    // find the same tree menu, return early from RefreshEditMenu and leave a new Edit menu without
    // the view's commands.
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
    for (const char *name : ToolButtonsOf(MenuBarKind::SafeOpen)) {
        if (!safeOpen)
            continue;
        QAction *action = m_commands.Action(m_commands.Named(name));
        // setChecked emits toggled when the state changes. The block ends with each pass of the
        // loop, so later clicks are heard again.
        const QSignalBlocker blocker(action);
        action->setChecked(false);
    }
    m_switchBar->setVisible(safeOpen);
    m_commandBar->setVisible(safeOpen);
    RefreshEditMenu();
}

// Focus on anything else, or on nothing, keeps the last view, so going from the value list to a
// toolbar button still leaves the list's commands in the Edit menu.
void WindowMenus::FollowFocus(QWidget *now)
{
    if (now && (now == m_views.Tree() || now == m_views.List()) && now != m_currentView) {
        m_currentView = now;
        RefreshEditMenu();
    }
}

// The tree is the default: before either view has had focus, m_currentView is null and the tree's
// menu is used.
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
    // Done before the early return, so enabled states are renewed at each opening even when the
    // view is the same.
    m_commands.RefreshEnabled();
    if (!m_editMenu || viewMenu == m_shownViewMenu)
        return;
    // This only detaches the actions; they still belong to the view's menu.
    for (QAction *action : m_viewActions)
        m_editMenu->removeAction(action);
    // A copy of the list as inserted, so the next change of view removes these same actions even
    // if the view's menu has gained or lost some since.
    m_viewActions = viewMenu ? viewMenu->actions() : QList<QAction *>();
    m_editMenu->insertActions(m_viewSeparator, m_viewActions);
    m_viewSeparator->setVisible(!m_viewActions.isEmpty());
    m_shownViewMenu = viewMenu;
}
