/*
 * Builds the window, ties it to the session and takes it down again in a fixed order. Commands
 * arrive from the registry as Triggered in Dispatch and switches as Toggled in ApplySwitch; both
 * hand m_host to the command's row and then call RefreshCommands. Opened and Closed of the session
 * change the menu bar and swap tree and list for the start page. CreateViews has to run before the
 * menus and connections, which use the views, m_lock and m_keyring it makes. Destroy cuts the
 * session's connections to the window before it deletes the views and closes the safe.
 */
#include "app/MainWindow.h"

#include "app/AppState.h"
#include "app/CommandHost.h"
#include "app/CommandRules.h"
#include "app/Help.h"
#include "app/ImportReader.h"
#include "app/InteropCommands.h"
#include "app/KeyringLink.h"
#include "app/MergeCommands.h"
#include "app/SafeLifecycle.h"
#include "app/WindowCommandTable.h"
#include "app/WindowLock.h"
#include "app/WindowMenus.h"
#include "app/WindowPlacement.h"
#include "app/WindowStatus.h"
#include "clipboard/SecretClipboard.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PasswordGeneratingDialog.h"
#include "resources/CommandRegistry.h"
#include "resources/Icons.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/LockView.h"
#include "views/SearchCommands.h"
#include "views/SearchField.h"
#include "views/StartPage.h"
#include "views/ValueList.h"
#include "views/ViewController.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <new>

namespace {

// Tree, list and the part of the window under them that the input panel covers.
constexpr int kTreeHeight = 147;
constexpr int kListHeight = 121;
constexpr int kPanelTreeHeight = 94;
constexpr int kPanelListHeight = 94;
// 147 + 121 - 94 - 94 = 80, so tree, list and covered room add up to 268 with the panel up, the
// same as tree and list without it.
constexpr int kPanelHeight = kTreeHeight + kListHeight - kPanelTreeHeight - kPanelListHeight;

// The key of a command as menus show it.
QString KeyText(const CommandRegistry &commands, CommandId command)
{
    const QAction *action = commands.Action(command);
    return action ? action->shortcut().toString(QKeySequence::NativeText) : QString();
}

// Tries to open the file instead of asking whether it exists, so a missing file and one without
// read permission both give false. The file is closed again when the function returns.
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
    setWindowIcon(ProgramIcon());
    m_state.mainWindow = this;
    m_state.menuBar = menuBar();
    // The commands and the context menus exist before the window's own parts, as they live
    // as long as it.
    m_commands = new CommandRegistry(this, WindowCommandTable());
    m_state.imports = new ImportReader(this);
    connect(m_state.imports, &ImportReader::Finished, this, &MainWindow::RefreshCommands);
    CreateViews();
    const auto openRecent = [this](const QString &path) {
        OpenSafeAt(path);
    };
    const auto fillRecent = [this, openRecent](QMenu *menu) {
        FillRecentSafesMenu(menu, m_state.window.recentSafes, openRecent);
    };
    m_menus = new WindowMenus(this, *m_state.views, *m_commands, fillRecent);
    connect(m_commands, &CommandRegistry::Triggered, this, &MainWindow::Dispatch);
    connect(m_commands, &CommandRegistry::Toggled, this, &MainWindow::ApplySwitch);
    // The rule uses m_host, which CreateViews has made by now. A command without a row, or whose
    // row has no enabled function, counts as enabled.
    m_commands->SetEnableRule([this](CommandId command) {
        const CommandRow *row = m_commands->Row(command);
        return !row || !row->enabled || row->enabled(*m_host);
    });
    SwitchMenuBar(MenuBarKind::NoSafe);
    m_status = new WindowStatus(this, m_state.session);
    LayoutViews(InputPanelChange::No);
    ConnectViews();
    ConnectSession();
    ConnectStartPage();
    ConnectSearch();
    PlaceWindow(this, m_splitter, m_state.window);
    m_state.views->Tree()->RestoreColumns(m_state.window.treeHeader);
    // F10 opens the first menu, as on other desktops; Alt alone and Alt+letter also work.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        if (QAction *first = menuBar()->actions().value(0))
            menuBar()->setActiveAction(first);
    });
    m_state.views->Tree()->setFocus();
    // Reopening waits until ConnectSession has run, so the window hears Opened for this safe too.
    // FollowSafeOpen is called once more after it, because no Opened comes when nothing is
    // reopened, and the start page must then be shown.
    ReopenSafe();
    FollowSafeOpen();
}

MainWindow::~MainWindow()
{
    Destroy();
}

void MainWindow::Dispatch(CommandId command)
{
    // A locked window keeps only File > Exit and the Help menu.
    if (m_state.session.IsLocked() && command != CommandId::Exit && command != CommandId::About
        && command != CommandId::Contents)
        return;
    // Running out of memory is the one exception caught here; others pass through. The refresh
    // below runs after the message too, since the command may have got part of the way.
    try {
        if (const CommandRow *row = m_commands->Row(command); row && row->run)
            row->run(*m_host);
    } catch (const std::bad_alloc &) {
        MessageBox::Error(this, Texts::kNotEnoughMemory);
    }
    // A command may change what the others allow (a copy makes Paste possible).
    RefreshCommands();
}

// Toggling the action is all that happens here. The switch's effect comes from ApplySwitch, once
// the registry reports Toggled, so menu item, button and key take the same path.
void MainWindow::ToggleSwitch(CommandId command)
{
    if (QAction *action = m_menus->Switch(command); action && action->isEnabled())
        action->toggle();
}

void MainWindow::ShowAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::GeneratePassword()
{
    PasswordGeneratingDialog dialog(this, m_state.settings.generator);
    dialog.exec();
}

void MainWindow::ShowOptions()
{
    OptionsDialog dialog(this, m_state.settings.generator, m_state.settings.strongNewSafes,
                         m_state.settings.lockMinutes, SettingsRecord::kMostLockMinutes);
    SettingsRecord &settings = m_state.settings;
    dialog.AddKeyringGroup(settings.keyringEnabled, settings.keyringSaveAtOnce,
                           settings.keyringCategory, m_keyring->StatusText());
    dialog.AddHealthGroup(settings.keepOldPasswords, settings.breachList);
    // A dialog that is not accepted ends here, and the lock and the keyring go on as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_lock->ApplySettings();
    m_keyring->ApplySettings();
}

void MainWindow::SwitchMenuBar(MenuBarKind kind)
{
    m_menus->Show(kind);
    if (kind != MenuBarKind::SafeOpen)
        return;
    // The switches are reset before RefreshCommands reads them, so a newly opened safe starts with
    // dragging set by the fresh values and not by those of the safe before it.
    m_state.views->Switches() = ViewSwitches();
    RefreshCommands();
}

void MainWindow::RefreshCommands()
{
    const bool editing = m_state.views->Switches().editing;
    NameHistorySteps(*m_commands, m_state.session.History());
    m_menus->RefreshEditMenu();
    // Items are dragged only to be moved or copied, which is editing too.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_state.views->Tree()),
                                    static_cast<QAbstractItemView *>(m_state.views->List())}) {
        if (view)
            view->setDragEnabled(editing);
    }
}

void MainWindow::ApplySwitch(CommandId command, bool on)
{
    const CommandRow *row = m_commands->Row(command);
    if (!row || !row->toggled)
        return;
    row->toggled(*m_host, on);
    RefreshCommands();
}

void MainWindow::LayoutViews(InputPanelChange change)
{
    // The input method is asked only for a change of Yes. With No the panel counts as down,
    // whatever it is doing.
    const bool panelUp = change == InputPanelChange::Yes && QGuiApplication::inputMethod()
                         && QGuiApplication::inputMethod()->isVisible();
    if (!m_layout)
        return;
    const int tree = panelUp ? kPanelTreeHeight : kTreeHeight;
    const int list = panelUp ? kPanelListHeight : kListHeight;
    m_splitter->setStretchFactor(0, tree);
    m_splitter->setStretchFactor(1, list);
    // Item 0 of the layout is the splitter and item 1 the empty stretch under it, in the order
    // CreateViews adds them. With the panel up they get 188 and 80, with it down 268 and 0.
    // Another item put before them would receive these stretches instead.
    m_layout->setStretch(0, tree + list);
    m_layout->setStretch(1, panelUp ? kPanelHeight : 0);
    // The user's own split stays when the window only gains the focus.
    if (change == InputPanelChange::Yes)
        m_splitter->setSizes({tree, list});
}

// Reads the state back from the layout instead of asking the input method, so it tells what
// LayoutViews last set: 94, 94, 80 with room for the panel, 147, 121, 0 without. The list is empty
// before the layout exists.
QList<int> MainWindow::ViewProportions() const
{
    if (!m_layout)
        return {};
    const bool panelRoom = m_layout->stretch(1) > 0;
    return {panelRoom ? kPanelTreeHeight : kTreeHeight, panelRoom ? kPanelListHeight : kListHeight,
            m_layout->stretch(1)};
}

void MainWindow::ShowStatus(const QString &text)
{
    m_status->Show(text);
}

void MainWindow::OpenSafeAt(const QString &path)
{
    OpenSafeFile(m_state, path);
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
    // A true result from SavePrompt means the window has to stay, so the close is refused; false
    // lets it go on.
    if (SavePrompt(m_state)) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange comes both when the window gains the focus and when it loses it;
    // isActiveWindow keeps the gain alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        LayoutViews(InputPanelChange::No);
}

void MainWindow::CreateViews()
{
    auto *central = new QWidget(this);
    m_layout = new QVBoxLayout(central);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_splitter = new QSplitter(Qt::Vertical, central);
    m_splitter->setObjectName(QStringLiteral("viewSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_state.views
        = new ViewController(m_state.session, m_state.settings, *m_commands, this, m_splitter);
    // The host takes the views by reference, so it can be made only after them. Whatever runs a
    // command or asks whether it is enabled needs the host.
    m_host = std::make_unique<CommandHost>(m_state, *this, *m_state.views);
    m_splitter->addWidget(m_state.views->Tree());
    m_splitter->addWidget(m_state.views->List());
    m_splitter->setSizes({kTreeHeight, kListHeight});
    m_layout->addWidget(m_splitter);
    // This stretch has to stay directly behind the splitter, as LayoutViews and ViewProportions
    // find it by its index, 1. The lock view and the start page come after it for that reason.
    m_layout->addStretch();
    auto *lockView = new LockView(central);
    m_layout->addWidget(lockView, 1);
    m_startPage = new StartPage(central);
    m_layout->addWidget(m_startPage, 1);
    setCentralWidget(central);
    m_lock = new WindowLock(m_state, lockView, this);
    // The keyring link is given m_lock, which it calls when a client asks for a lock, so the lock
    // is made first.
    m_keyring = new KeyringLink(m_state, m_lock, this);
    setTabOrder(m_state.views->Tree(), m_state.views->List());
}

void MainWindow::ConnectViews()
{
    SafeView &views = *m_state.views;
    CategoryTree *tree = views.Tree();
    ValueList *list = views.List();
    connect(&views, &SafeView::SelectionChanged, this, &MainWindow::RefreshCommands);
    connect(&views, &SafeView::StatusNote, this, &MainWindow::ShowStatus);
    // Goes through Dispatch and not straight to the editor, so the check for a locked safe and the
    // refresh afterwards hold for a double click as well.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, &views] {
        if (views.Switches().editing)
            Dispatch(CommandId::EditValue);
    });
    connect(tree, &CategoryTree::CopyKeyUnused, this, [this] {
        ShowStatus(Texts::kTreeCopyNeedsEditing.arg(KeyText(*m_commands, CommandId::EnableEditing),
                                                    KeyText(*m_commands, CommandId::CopyPassword)));
    });
    connect(list, &ValueList::CopyKeyUnused, this,
            [this] { ShowStatus(Texts::kSelectValueToCopy); });
    // Esc takes back a cut that was not pasted.
    auto *cancelCut = new QAction(this);
    cancelCut->setObjectName(QStringLiteral("cancelCutAction"));
    cancelCut->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelCut->setShortcutContext(Qt::WindowShortcut);
    // The action is in no menu; adding it to the window is what makes its shortcut work.
    addAction(cancelCut);
    connect(cancelCut, &QAction::triggered, this, [this, &views] {
        views.CancelCut();
        RefreshCommands();
    });
    // Some platforms may give no input method, hence the test. A panel that comes up or goes down
    // passes Yes, which also resets the splitter sizes.
    if (QInputMethod *panel = QGuiApplication::inputMethod()) {
        connect(panel, &QInputMethod::visibleChanged, this,
                [this] { LayoutViews(InputPanelChange::Yes); });
    }
}

// The window follows the session: an opened safe fills the tree and brings the safe's
// menus, a closed one empties the views and brings the menus of no safe. A cut ends with
// the safe it was made in; Undo and Redo name the steps they would take.
void MainWindow::ConnectSession()
{
    SafeSession &session = m_state.session;
    connect(&session, &SafeSession::Opened, this, [this] {
        EndSearch();
        m_state.offeredSafe.clear();
        m_state.window.AddRecentSafe(m_state.session.Path());
        SwitchMenuBar(MenuBarKind::SafeOpen);
        FollowSafeOpen();
        // The focus is set after FollowSafeOpen has made the splitter visible, because a hidden
        // tree could not take it at once.
        m_state.views->Tree()->setFocus();
    });
    // Another program's change through the keyring.
    connect(m_keyring, &KeyringLink::CardsChanged, this,
            [this] { m_state.views->ShowSafe(TreeKeep::CurrentItem); });
    connect(&session, &SafeSession::FileChangedOnDisk, this, [this] { FollowFileChange(m_state); });
    connect(&session, &SafeSession::Closed, this, [this] {
        // A value of the safe must not stay behind on the clipboard.
        SecretClipboard::Instance().Clear();
        SwitchMenuBar(MenuBarKind::NoSafe);
        EndSearch();
        FollowSafeOpen();
    });
    // The braced list needs one type for its pointers, so a signal added here must have the same
    // parameters as the others; one with different parameters needs its own connect.
    for (auto change : {&SafeSession::HistoryChanged, &SafeSession::DocumentChanged,
                        &SafeSession::Locked, &SafeSession::Unlocked})
        connect(&session, change, this, &MainWindow::RefreshCommands);
}

void MainWindow::ConnectStartPage()
{
    connect(m_startPage, &StartPage::NewRequested, this, [this] { Dispatch(CommandId::New); });
    connect(m_startPage, &StartPage::OpenRequested, this, [this] { Dispatch(CommandId::Open); });
    connect(m_startPage, &StartPage::ImportRequested, this,
            [this] { Dispatch(CommandId::Import); });
    // A recent safe carries a path, which Dispatch cannot take, so it is opened directly and the
    // refresh that Dispatch would have done is called here.
    connect(m_startPage, &StartPage::RecentRequested, this, [this](const QString &path) {
        OpenSafeAt(path);
        RefreshCommands();
    });
    const QAction *newSafe = m_commands->Action(CommandId::New);
    const QAction *openSafe = m_commands->Action(CommandId::Open);
    // A command without an action gives an empty key sequence, so the start page gets a value for
    // both keys in any case.
    m_startPage->SetKeys(newSafe ? newSafe->shortcut() : QKeySequence(),
                         openSafe ? openSafe->shortcut() : QKeySequence());
}

void MainWindow::ConnectSearch()
{
    m_searchBar = addToolBar(Texts::kSearchBarTitle);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchField = new SearchField(m_searchBar);
    m_searchBar->addWidget(m_searchField);
    SafeView &views = *m_state.views;
    // The refresh follows the search, so commands that depend on its result are judged by the new
    // hits.
    connect(m_searchField, &SearchField::SearchChanged, this, [this, &views](const QString &text) {
        ApplySearch(views, text);
        RefreshCommands();
    });
    connect(m_searchField, &SearchField::NextHitRequested, this,
            [&views] { static_cast<void>(GoToHit(views, HitStep::Next)); });
    connect(m_searchField, &SearchField::PreviousHitRequested, this,
            [&views] { static_cast<void>(GoToHit(views, HitStep::Previous)); });
    connect(m_searchField, &SearchField::GoToHitRequested, this, [&views] {
        // The current card stays when Down or Up chose it; else the first one found.
        if (CategoryTree::KindOf(views.Tree()->currentItem()) != TreeItemKind::Card)
            static_cast<void>(GoToHit(views, HitStep::First));
        views.Tree()->setFocus(Qt::OtherFocusReason);
    });
    connect(m_searchField, &SearchField::Left, this,
            [&views] { views.Tree()->setFocus(Qt::OtherFocusReason); });
    // The search is made ready while the first key is still to come.
    connect(m_searchField, &SearchField::Entered, this, [&views] {
        if (views.Session().IsOpen() && !views.Session().IsLocked())
            views.Tree()->PrepareSearch(views.Session().Document());
    });
}

// Without an open safe the search bar is hidden, so there is nothing to focus. Selecting the old
// text lets the first key typed replace it.
void MainWindow::FocusSearch()
{
    if (!m_state.session.IsOpen())
        return;
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    m_searchField->selectAll();
}

void MainWindow::EndSearch()
{
    // The views end the search of a safe opened or closed; the field follows them.
    const QSignalBlocker blocker(m_searchField);
    // With signals blocked, SearchChanged is not sent, so clearing the field does not run
    // ApplySearch on views that are just being filled or emptied.
    m_searchField->clear();
}

void MainWindow::FollowSafeOpen()
{
    const bool open = m_state.session.IsOpen();
    m_searchBar->setVisible(open);
    m_splitter->setVisible(open);
    m_startPage->setVisible(!open);
    if (open)
        return;
    // The recent safes are read each time the start page appears, so a safe opened since then is
    // in the list.
    m_startPage->ShowRecent(m_state.window.recentSafes);
    m_startPage->setFocus();
}

// A remembered file that is gone or unreadable is passed over without a message. The result is
// dropped because the constructor looks at the session itself right after.
void MainWindow::ReopenSafe()
{
    if (CanBeRead(m_state.SafePath()))
        static_cast<void>(OpenSafeAtPath(m_state, m_state.SafePath()));
}

void MainWindow::Destroy()
{
    // A file still being read for an import is dropped before anything goes.
    delete m_state.imports;
    m_state.imports = nullptr;
    SecretClipboard::Instance().Clear();
    // The path is taken and the settings are written before the session is closed below. The
    // placement and the tree's columns are likewise read while the splitter and the tree still
    // exist.
    m_state.settings.fileName = m_state.SafePath();
    SaveSettings(m_state.settings);
    KeepPlacement(this, m_splitter, m_state.window);
    m_state.window.treeHeader = m_state.views->Tree()->header()->saveState();
    SaveWindowSettings(m_state.window);
    // The views go before the safe, so nothing refreshes from a released document.
    disconnect(&m_state.session, nullptr, this, nullptr);
    disconnect(&m_state.session, nullptr, m_menus, nullptr);
    disconnect(&m_state.session, nullptr, m_status, nullptr);
    disconnect(m_state.views, nullptr, this, nullptr);
    // The menus were built with a reference to the views, so they are deleted first.
    delete m_menus;
    m_menus = nullptr;
    delete m_state.views;
    m_state.views = nullptr;
    // The keyring link keeps its own connection to the session, so a Closed sent from here still
    // makes it stop the provider.
    m_state.session.Close();
    // AppState outlives the window, so its pointers are cleared; KeyringLink, for one, tests
    // mainWindow before using it.
    m_state.menuBar = nullptr;
    m_state.mainWindow = nullptr;
    if (QInputMethod *panel = QGuiApplication::inputMethod())
        panel->hide();
}
