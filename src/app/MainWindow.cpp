#include "app/MainWindow.h"

#include "app/AppState.h"
#include "app/Help.h"
#include "app/SafeLifecycle.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PasswordGeneratingDialog.h"
#include "resources/Icons.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/ContextMenus.h"
#include "views/ValueList.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Tree, list and the part of the window under them that the input panel covers.
constexpr int kTreeHeight = 147;
constexpr int kListHeight = 121;
constexpr int kPanelTreeHeight = 94;
constexpr int kPanelListHeight = 94;
constexpr int kPanelHeight = kTreeHeight + kListHeight - kPanelTreeHeight - kPanelListHeight;

constexpr int kStartWidth = 360;
constexpr int kStartHeight = 560;

bool CanBeRead(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

} // namespace

MainWindow::MainWindow(AppState &state, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Texts::kProgramName);
    setWindowIcon(ProgramIcon());
    resize(kStartWidth, kStartHeight);
    m_state.mainWindow = this;
    m_state.views.window = this;
    // The context menus exist before the window's own parts, as they live as long as it.
    BuildContextMenus(m_state.views, this);
    SwitchMenuBar(MenuBarKind::NoSafe);
    CreateViews();
    LayoutViews(InputPanelChange::No);
    ConnectViews();
    ConnectSession();
    // The menu bar was made first and would otherwise take the first keys a person types.
    m_state.views.tree->setFocus();
    ReopenSafe();
}

MainWindow::~MainWindow()
{
    Destroy();
}

void MainWindow::Dispatch(CommandId command)
{
    switch (command) {
    case CommandId::About: {
        AboutDialog dialog(this);
        dialog.Show();
        break;
    }
    case CommandId::Exit:
        close();
        break;
    case CommandId::Save:
        SaveCommand(m_state);
        break;
    case CommandId::EnableEditing:
        m_state.views.editingEnabled = !m_state.views.editingEnabled;
        break;
    case CommandId::ShowValues:
        m_state.views.showValues = !m_state.views.showValues;
        RefreshValueList(m_state.views);
        break;
    case CommandId::Open:
        OpenSafeCommand(m_state);
        break;
    case CommandId::New:
        NewSafeCommand(m_state);
        break;
    case CommandId::Options: {
        OptionsDialog dialog(this, m_state.settings.generator);
        dialog.Show();
        break;
    }
    case CommandId::GeneratePassword: {
        PasswordGeneratingDialog dialog(this, m_state.settings.generator);
        dialog.Show();
        break;
    }
    case CommandId::ChangeAllPasswords:
    case CommandId::Find:
        RunContextCommand(m_state.views, command);
        break;
    case CommandId::Contents:
        ShowHelp(this);
        break;
    case CommandId::ChangeSafePassword:
        ChangeSafePasswordCommand(m_state);
        break;
    case CommandId::ShowNotActual:
        ToggleNotActualFilter();
        break;
    default:
        break;
    }
}

void MainWindow::SwitchMenuBar(MenuBarKind kind)
{
    if (QToolBar *old = m_state.menuBar) {
        // The old bar may be the one whose menu is still returning from this very
        // command, so it goes once control is back in the event loop.
        removeToolBar(old);
        for (QAction *action : old->findChildren<QAction *>())
            removeAction(action);
        old->deleteLater();
        m_state.menuBar = nullptr;
    }
    QToolBar *bar = CreateMenuBar(this, kind, [this](CommandId command) { Dispatch(command); });
    if (!bar)
        return;
    m_state.menuBar = bar;
    if (kind != MenuBarKind::SafeOpen)
        return;
    m_state.views.editingEnabled = false;
    m_state.views.showValues = false;
    m_state.views.notActualFilter = false;
}

void MainWindow::LayoutViews(InputPanelChange change)
{
    const bool panelUp = change == InputPanelChange::Yes && QGuiApplication::inputMethod()
                         && QGuiApplication::inputMethod()->isVisible();
    if (!m_layout)
        return;
    m_layout->setStretch(0, panelUp ? kPanelTreeHeight : kTreeHeight);
    m_layout->setStretch(1, panelUp ? kPanelListHeight : kListHeight);
    m_layout->setStretch(2, panelUp ? kPanelHeight : 0);
}

QList<int> MainWindow::ViewProportions() const
{
    if (!m_layout)
        return {};
    return {m_layout->stretch(0), m_layout->stretch(1), m_layout->stretch(2)};
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (SavePrompt(m_state)) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        LayoutViews(InputPanelChange::No);
}

void MainWindow::CreateViews()
{
    auto *central = new QWidget(this);
    m_layout = new QVBoxLayout(central);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_state.views.tree = new CategoryTree(central);
    m_state.views.list = new ValueList(central);
    // The views take their share of the height, whatever their own size hints say.
    for (QWidget *view :
         {static_cast<QWidget *>(m_state.views.tree), static_cast<QWidget *>(m_state.views.list)}) {
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        m_layout->addWidget(view);
    }
    m_layout->addStretch();
    setCentralWidget(central);
}

void MainWindow::ConnectViews()
{
    Workspace &views = m_state.views;
    CategoryTree *tree = views.tree;
    ValueList *list = views.list;
    connect(tree, &CategoryTree::CurrentChanged, this, [&views] { RefreshValueList(views); });
    connect(tree, &QWidget::customContextMenuRequested, this, [&views, tree](const QPoint &at) {
        ShowTreeMenu(views, tree->viewport()->mapToGlobal(at));
    });
    connect(list, &ValueList::ContextMenuRequested, this,
            [&views](const QPoint &at) { ShowValueMenu(views, at); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [&views] {
        if (views.editingEnabled)
            RunContextCommand(views, CommandId::EditValue);
    });
    if (QInputMethod *panel = QGuiApplication::inputMethod()) {
        connect(panel, &QInputMethod::visibleChanged, this,
                [this] { LayoutViews(InputPanelChange::Yes); });
    }
}

// The window follows the session: an opened safe fills the tree and brings the safe's
// menu bar, a closed one empties the views and brings the bar of no safe.
void MainWindow::ConnectSession()
{
    SafeSession &session = m_state.session;
    connect(&session, &SafeSession::Opened, this, [this] {
        ShowDocument();
        SwitchMenuBar(MenuBarKind::SafeOpen);
    });
    connect(&session, &SafeSession::Closed, this, [this] {
        SwitchMenuBar(MenuBarKind::NoSafe);
        m_state.views.tree->ClearTree();
        m_state.views.list->ClearValueList();
    });
}

void MainWindow::ShowDocument()
{
    m_state.views.tree->ClearTree();
    m_state.views.tree->RebuildTree(m_state.session.Document(), Filter::All);
}

void MainWindow::ReopenSafe()
{
    if (CanBeRead(m_state.session.Path()))
        static_cast<void>(OpenSafeWithPassword(m_state));
}

void MainWindow::ToggleNotActualFilter()
{
    Workspace &views = m_state.views;
    views.notActualFilter = !views.notActualFilter;
    views.tree->ClearTree();
    views.tree->RebuildTree(m_state.session.Document(),
                            views.notActualFilter ? Filter::NotActualOnly : Filter::All);
}

void MainWindow::Destroy()
{
    m_state.settings.fileName = m_state.session.Path();
    SaveSettings(m_state.settings);
    Workspace &views = m_state.views;
    for (QMenu **menu : {&views.rootMenu, &views.categoryMenu, &views.cardMenu, &views.valueMenu}) {
        delete *menu;
        *menu = nullptr;
    }
    // The views go before the safe, so nothing refreshes from a released document.
    disconnect(&m_state.session, nullptr, this, nullptr);
    disconnect(views.tree, nullptr, this, nullptr);
    disconnect(views.list, nullptr, this, nullptr);
    delete views.tree;
    views.tree = nullptr;
    delete views.list;
    views.list = nullptr;
    m_state.session.Close();
    delete m_state.menuBar;
    m_state.menuBar = nullptr;
    views.window = nullptr;
    m_state.mainWindow = nullptr;
    if (QInputMethod *panel = QGuiApplication::inputMethod())
        panel->hide();
}
