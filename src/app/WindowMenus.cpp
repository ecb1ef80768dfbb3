/*
 * Builds the switch toolbar once, refills the menu bar for each kind shown, and swaps the view
 * commands inside the Edit menu. The switch actions exist before the first Show, because the parts
 * handed to FillMenuBar look them up through ownAction. Show forgets the old Edit menu, finds the
 * new one and ends in RefreshEditMenu. After that, focus moving between tree and list, the Edit
 * menu about to open and a triggered context command lead there too; it replaces actions only when
 * m_shownViewMenu differs from the current view's menu.
 */
#include "app/WindowMenus.h"

#include "views/CategoryTree.h"
#include "views/ContextMenus.h"
#include "views/ValueList.h"
#include "views/Workspace.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

WindowMenus::WindowMenus(QMainWindow *window, Workspace &views, MenuBarParts parts)
    : QObject(window)
    , m_window(window)
    , m_views(views)
    , m_parts(std::move(parts))
{
    m_window->menuBar()->setObjectName(QStringLiteral("menuBar"));
    // The switch is looked up when the callback runs, so it can be set before CreateSwitches fills
    // m_switches. It captures this, so it must not be called once this object is gone.
    m_parts.ownAction = [this](CommandId command) {
        return Switch(command);
    };
    CreateSwitches();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { FollowFocus(now); });
    for (QMenu *menu : {views.rootMenu, views.categoryMenu, views.cardMenu, views.valueMenu}) {
        if (!menu)
            continue;
        // A command may change what the others allow (a copy makes Paste possible).
        for (QAction *action : menu->actions())
            connect(action, &QAction::triggered, this, &WindowMenus::RefreshEditMenu,
                    Qt::QueuedConnection);
    }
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
    for (const ToolButton &tool : ToolButtonsOf(MenuBarKind::SafeOpen)) {
        auto *action = new QAction(ToolbarIcon(tool.picture), *tool.tip, m_window);
        const CommandId command = tool.command;
        action->setObjectName(QStringLiteral("action%1").arg(static_cast<int>(command)));
        // Switch finds the action again by this number.
        action->setData(static_cast<int>(command));
        action->setCheckable(tool.checkable);
        action->setShortcuts(ShortcutsOf(command));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(*tool.tip);
        // toggled also fires when code calls setChecked with a new state, so a change that must
        // not run the command needs the action's signals blocked, as in Show.
        connect(action, &QAction::toggled, this,
                [this, command](bool on) { emit SwitchToggled(command, on); });
        m_window->addAction(action);
        m_switchBar->addAction(action);
        // Tab reaches the buttons after the views; Space toggles them.
        if (QWidget *button = m_switchBar->widgetForAction(action))
            button->setFocusPolicy(Qt::TabFocus);
        m_switches.append(action);
    }
    m_switchBar->setVisible(false);
}

QAction *WindowMenus::Switch(CommandId command) const
{
    for (QAction *action : m_switches) {
        if (action->data().toInt() == static_cast<int>(command))
            return action;
    }
    return nullptr;
}

void WindowMenus::Show(MenuBarKind kind)
{
    m_kind = kind;
    // Reset before the refill: with m_shownViewMenu null, the RefreshEditMenu at the end fills the
    // new Edit menu even when the current view has not changed.
    m_viewActions.clear();
    m_shownViewMenu = nullptr;
    FillMenuBar(m_window->menuBar(), kind, m_parts);
    m_editMenu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("editMenu"),
                                                         Qt::FindDirectChildrenOnly);
    m_viewSeparator = nullptr;
    if (m_editMenu) {
        connect(m_editMenu, &QMenu::aboutToShow, this, &WindowMenus::RefreshEditMenu);
        // The view's commands go between Paste and Find, behind a separator of their own.
        QAction *find = nullptr;
        for (QAction *action : m_editMenu->actions()) {
            if (action->data().toInt() == static_cast<int>(CommandId::Find))
                find = action;
        }
        // Without a Find item, find stays null and the separator goes to the end of the menu.
        m_viewSeparator = m_editMenu->insertSeparator(find);
    }
    const bool safeOpen = kind == MenuBarKind::SafeOpen;
    for (QAction *action : m_switches) {
        action->setEnabled(safeOpen);
        if (safeOpen) {
            const QSignalBlocker blocker(action);
            action->setChecked(false);
        }
    }
    m_switchBar->setVisible(safeOpen);
    RefreshEditMenu();
}

// Focus going to a menu, a dialog or nowhere leaves m_currentView alone, so the Edit menu keeps
// serving the view used last.
void WindowMenus::FollowFocus(QWidget *now)
{
    if (now && (now == m_views.tree || now == m_views.list) && now != m_currentView) {
        m_currentView = now;
        RefreshEditMenu();
    }
}

QMenu *WindowMenus::CurrentViewMenu() const
{
    if (m_kind != MenuBarKind::SafeOpen)
        return nullptr;
    // Whatever is not the list falls through to the tree's menu, also when neither view has had
    // focus yet.
    if (m_currentView && m_currentView == m_views.list)
        return m_views.valueMenu;
    return TreeMenuFor(m_views);
}

void WindowMenus::RefreshEditMenu()
{
    if (!m_editMenu)
        return;
    QMenu *viewMenu = CurrentViewMenu();
    if (viewMenu && viewMenu == m_views.valueMenu)
        UpdateValueMenu(m_views);
    else if (viewMenu)
        UpdateTreeMenu(m_views, viewMenu);
    // The actions are shared with the context menu, so the update above already shows here and
    // nothing needs moving.
    if (viewMenu == m_shownViewMenu)
        return;
    // removeAction takes the actions out of this menu without deleting them; the context menu
    // still uses them.
    for (QAction *action : m_viewActions)
        m_editMenu->removeAction(action);
    m_viewActions = viewMenu ? viewMenu->actions() : QList<QAction *>();
    m_editMenu->insertActions(m_viewSeparator, m_viewActions);
    m_viewSeparator->setVisible(!m_viewActions.isEmpty());
    m_shownViewMenu = viewMenu;
}
