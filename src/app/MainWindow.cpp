#include "app/MainWindow.h"

#include "app/AppState.h"
#include "app/EditActions.h"
#include "app/Help.h"
#include "app/MergeCommands.h"
#include "app/SafeFormatLabel.h"
#include "app/SafeLifecycle.h"
#include "app/WindowLock.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PasswordGeneratingDialog.h"
#include "resources/Icons.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/ContextMenus.h"
#include "views/LockView.h"
#include "views/MoveCommands.h"
#include "views/TreePosition.h"
#include "views/ValueList.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <new>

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
    // The open safe's format, and for the older format that its encryption is weak.
    statusBar()->addWidget(new SafeFormatLabel(m_state.session, statusBar()), 1);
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
    if (m_state.session.IsLocked() && command != CommandId::Exit)
        return;
    try {
        RunCommand(command);
    } catch (const std::bad_alloc &) {
        MessageBox::Error(this, Texts::kNotEnoughMemory);
    }
}

void MainWindow::RunCommand(CommandId command)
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
    case CommandId::MergeSafe:
        MergeSafeCommand(m_state);
        break;
    case CommandId::EnableEditing:
        m_state.views.editingEnabled = !m_state.views.editingEnabled;
        UpdateEditActions();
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
    case CommandId::Options:
        ShowOptions();
        break;
    case CommandId::LockSafe:
        m_lock->LockNow();
        break;
    case CommandId::GeneratePassword: {
        PasswordGeneratingDialog dialog(this, m_state.settings.generator);
        dialog.Show();
        break;
    }
    case CommandId::ChangeAllPasswords:
    case CommandId::Find:
    case CommandId::Undo:
    case CommandId::Redo:
    case CommandId::Cut:
    case CommandId::Copy:
    case CommandId::Paste:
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

void MainWindow::ShowOptions()
{
    OptionsDialog dialog(this, m_state.settings.generator, m_state.settings.strongNewSafes,
                         m_state.settings.lockMinutes, SettingsRecord::kMostLockMinutes);
    if (dialog.Show() == ModalDialog::kOk)
        m_lock->ApplySettings();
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
    UpdateEditActions();
}

void MainWindow::UpdateEditActions()
{
    const bool editing = m_state.views.editingEnabled;
    ::UpdateEditActions(this, m_state.session.History(), editing);
    // Items are dragged only to be moved or copied, which is editing too.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_state.views.tree),
                                    static_cast<QAbstractItemView *>(m_state.views.list)}) {
        if (view)
            view->setDragEnabled(editing);
    }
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
    // A locked safe cannot be saved without its password; its changes go only when the
    // user agrees.
    if (m_state.session.IsLocked()) {
        const bool leave
            = !m_state.session.IsChanged()
              || MessageBox::Show(this, Texts::kQuitLockedQuestion, MessageBox::Icon::Question,
                                  MessageBox::Buttons::YesNo)
                     == MessageBox::Answer::Yes;
        leave ? event->accept() : event->ignore();
        return;
    }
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
    auto *lockView = new LockView(central);
    m_layout->addWidget(lockView, 1);
    setCentralWidget(central);
    m_lock = new WindowLock(m_state, lockView, this);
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
    tree->SetDropRule([&views](const TreeDrop &drop) { return CanDrop(views, drop); });
    connect(tree, &CategoryTree::DropRequested, this,
            [&views](const TreeDrop &drop) { DropOnTree(views, drop); });
    // Esc takes back a cut that was not pasted.
    auto *cancelCut = new QAction(this);
    cancelCut->setObjectName(QStringLiteral("cancelCutAction"));
    cancelCut->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelCut->setShortcutContext(Qt::WindowShortcut);
    addAction(cancelCut);
    connect(cancelCut, &QAction::triggered, this, [&views] { CancelCut(views); });
    if (QInputMethod *panel = QGuiApplication::inputMethod()) {
        connect(panel, &QInputMethod::visibleChanged, this,
                [this] { LayoutViews(InputPanelChange::Yes); });
    }
}

// The window follows the session: an opened safe fills the tree and brings the safe's
// menu bar, a closed one empties the views and brings the bar of no safe. A cut ends with
// the safe it was made in; Undo and Redo name the steps they would take.
void MainWindow::ConnectSession()
{
    SafeSession &session = m_state.session;
    connect(&session, &SafeSession::Opened, this, [this] {
        m_state.views.copyBuffer.CancelCut();
        ShowDocument();
        SwitchMenuBar(MenuBarKind::SafeOpen);
    });
    // A safe read again or merged keeps the tree's current item where it still exists.
    connect(&session, &SafeSession::DocumentReplaced, this, [this] {
        const TreePosition position = TreePosition::OfCurrent(*m_state.views.tree);
        ShowDocument();
        position.Restore(*m_state.views.tree);
    });
    connect(&session, &SafeSession::FileChangedOnDisk, this, [this] { FollowFileChange(m_state); });
    connect(&session, &SafeSession::Closed, this, [this] {
        m_state.views.copyBuffer.CancelCut();
        SwitchMenuBar(MenuBarKind::NoSafe);
        m_state.views.tree->ClearTree();
        m_state.views.list->ClearValueList();
    });
    connect(&session, &SafeSession::HistoryChanged, this, &MainWindow::UpdateEditActions);
}

void MainWindow::ShowDocument()
{
    m_state.views.tree->ClearTree();
    m_state.views.tree->RebuildTree(m_state.session.Document(), m_state.views.notActualFilter
                                                                    ? Filter::NotActualOnly
                                                                    : Filter::All);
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
    ShowCut(views);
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
