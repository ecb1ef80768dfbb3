#include "app/WindowLock.h"

#include "app/AppState.h"
#include "clipboard/SecretClipboard.h"
#include "dialogs/MessageBox.h"
#include "resources/Texts.h"
#include "views/CategoryTree.h"
#include "views/LockView.h"
#include "views/ValueCommands.h"
#include "views/ValueList.h"
#include "views/ViewController.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>

namespace {

// The screen savers that say when the screen locks, and logind, which says when the system
// is about to sleep.
const QString kFreedesktopScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kGnomeScreenSaver = QStringLiteral("org.gnome.ScreenSaver");
const QString kActiveChanged = QStringLiteral("ActiveChanged");
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kPrepareForSleep = QStringLiteral("PrepareForSleep");

// Closing a dialog may make its command show another one; a few rounds are enough.
constexpr int kMostRoundsBeforeLock = 16;

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

bool IsQuitKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return key->matches(QKeySequence::Quit) || key->keyCombination() == (Qt::CTRL | Qt::Key_Q);
}

} // namespace

WindowLock::WindowLock(AppState &state, LockView *view, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_view(view)
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &WindowLock::LockNow);
    connect(m_view, &LockView::UnlockRequested, this, &WindowLock::Unlock);
    connect(&m_state.session, &SafeSession::Opened, this, &WindowLock::RestartIdleTimer);
    m_view->hide();
    qApp->installEventFilter(this);
    ListenToTheSystem();
    ApplySettings();
}

void WindowLock::ListenToTheSystem()
{
    // Any sender and any path: the screen savers of the desktops differ in both.
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        for (const QString &interface : {kFreedesktopScreenSaver, kGnomeScreenSaver}) {
            session.connect(QString(), QString(), interface, kActiveChanged, this,
                            SLOT(ScreenSaverActiveChanged(bool)));
        }
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        system.connect(kLogin, kLoginPath, kLoginManager, kPrepareForSleep, this,
                       SLOT(PrepareForSleep(bool)));
    }
}

void WindowLock::ScreenSaverActiveChanged(bool active)
{
    if (active)
        LockNow();
}

void WindowLock::PrepareForSleep(bool sleeping)
{
    if (sleeping)
        LockNow();
}

void WindowLock::ApplySettings()
{
    SetIdleInterval(std::chrono::minutes(m_state.settings.lockMinutes));
}

void WindowLock::SetIdleInterval(std::chrono::milliseconds interval)
{
    m_idle.setInterval(interval);
    RestartIdleTimer();
}

void WindowLock::RestartIdleTimer()
{
    if (m_idle.interval() > 0 && m_state.session.IsOpen() && !m_state.session.IsLocked())
        m_idle.start();
    else
        m_idle.stop();
}

bool WindowLock::eventFilter(QObject *watched, QEvent *event)
{
    if (IsInput(event->type()) && m_idle.isActive())
        m_idle.start();
    if (IsQuitKey(event) && m_state.session.IsLocked() && m_state.mainWindow) {
        // The menu bar is hidden while locked, and with it Exit's key.
        m_state.mainWindow->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void WindowLock::LockNow()
{
    if (!m_state.session.IsOpen() || m_state.session.IsLocked() || m_lockPending)
        return;
    LockWhenNothingIsInFront(kMostRoundsBeforeLock);
}

// A dialog or a menu in front belongs to a command that still runs: it is closed, and the
// lock waits until the command has returned to the event loop.
void WindowLock::LockWhenNothingIsInFront(int triesLeft)
{
    m_lockPending = false;
    if (!m_state.session.IsOpen() || m_state.session.IsLocked())
        return;
    if (triesLeft > 0 && CloseWhatIsInFront()) {
        m_lockPending = true;
        QTimer::singleShot(0, this, [this, triesLeft] { LockWhenNothingIsInFront(triesLeft - 1); });
        return;
    }
    Lock();
}

bool WindowLock::CloseWhatIsInFront()
{
    bool closed = false;
    while (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        closed = true;
    }
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        dialog->reject();
        closed = true;
    }
    return closed;
}

void WindowLock::Lock()
{
    RememberSelection();
    if (!m_state.session.Lock()) {
        MessageBox::Error(m_state.mainWindow, Texts::kNotEnoughMemory);
        RestartIdleTimer();
        return;
    }
    m_idle.stop();
    // A value of the safe must not stay behind on the clipboard while it is locked.
    SecretClipboard::Instance().Clear();
    // The items hold the document's nodes, the copy buffer copies of them.
    m_state.views->Tree()->ClearTree();
    m_state.views->List()->ClearValueList();
    m_state.views->CopyBuffer().Clear();
    ShowViews(false);
    m_view->ShowLocked(m_state.session.Path());
}

void WindowLock::Unlock(const QString &password)
{
    const StoreResult unlocked = m_state.session.Unlock(password);
    if (unlocked.error == StoreError::OutOfMemory) {
        m_view->ShowMessage(Texts::kNotEnoughMemory);
        return;
    }
    if (!unlocked.Ok()) {
        m_view->ShowWrongPassword();
        return;
    }
    m_view->hide();
    ShowViews(true);
    SafeView &views = *m_state.views;
    // Unlocking may already have shown a version of the file written meanwhile.
    views.ShowSafe();
    RestoreSelection();
    views.Tree()->setFocus();
    RestartIdleTimer();
}

namespace {

// A locked window keeps File > Exit and the Help menu, so the program can still be left
// and its help read; every other item goes until the safe is unlocked.
void KeepLockedMenus(QMenuBar *bar, bool unlocked)
{
    for (QAction *dropDown : bar->actions()) {
        QMenu *menu = dropDown->menu();
        const QString name = menu ? menu->objectName() : QString();
        const bool file = name == QStringLiteral("fileMenu");
        dropDown->setVisible(unlocked || file || name == QStringLiteral("helpMenu"));
        if (!file)
            continue;
        for (QAction *item : menu->actions())
            item->setVisible(unlocked || item->objectName() == QStringLiteral("exitAction"));
    }
}

} // namespace

void WindowLock::ShowViews(bool shown)
{
    m_state.views->Tree()->setVisible(shown);
    m_state.views->List()->setVisible(shown);
    // The splitter holding them goes too, so the lock view gets the window's room.
    if (QWidget *split = m_state.views->Tree()->parentWidget(); qobject_cast<QSplitter *>(split))
        split->setVisible(shown);
    if (m_state.menuBar)
        KeepLockedMenus(m_state.menuBar, shown);
    // The switches' keys are the window's own; a locked safe grays them, and the toolbars
    // go with the views.
    if (m_state.mainWindow) {
        for (QToolBar *bar :
             m_state.mainWindow->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
            bar->setVisible(shown);
    }
}

void WindowLock::RememberSelection()
{
    m_treePath.clear();
    m_valueRow = -1;
    const CategoryTree *tree = m_state.views->Tree();
    for (QTreeWidgetItem *item = tree->currentItem(); item; item = item->parent()) {
        QTreeWidgetItem *parent = item->parent();
        m_treePath.insert(m_treePath.begin(),
                          parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item));
    }
    if (QTreeWidgetItem *row = m_state.views->List()->currentItem())
        m_valueRow = m_state.views->List()->indexOfTopLevelItem(row);
}

void WindowLock::RestoreSelection()
{
    CategoryTree *tree = m_state.views->Tree();
    QTreeWidgetItem *item = nullptr;
    for (const int index : m_treePath) {
        tree->FillItem(item);
        QTreeWidgetItem *next = item ? item->child(index) : tree->topLevelItem(index);
        if (!next)
            break;
        item = next;
    }
    if (item) {
        for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
    }
    ValueList *list = m_state.views->List();
    if (QTreeWidgetItem *row = m_valueRow >= 0 ? list->topLevelItem(m_valueRow) : nullptr)
        list->setCurrentItem(row);
}
