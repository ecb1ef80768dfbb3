// The lock of the open safe: on the screen saver's signal (sent on a private session bus),
// after a stretch without input, and on Lock Safe; what stays in memory while locked, and
// what unlocking brings back.
#include "GuiTestSupport.h"

#include "app/WindowLock.h"
#include "dialogs/HelpWindow.h"
#include "document/DocumentAccess.h"
#include "document/DocumentData.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "session/SafeFileWatcher.h"
#include "views/CategoryTree.h"
#include "views/ValueCommands.h"
#include "views/ValueList.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

#include <memory>

using namespace GuiTest;

namespace {

const QString kPassword = QStringLiteral("Lock-Me-42");
const QString kSafeXml = QStringLiteral(
    "<Wallet Version=\"1.0\"><Cards><Category Name=\"Internet\" Descr=\"\"><Card Name=\"Mail\">"
    "<Value Name=\"Password\">pw-123</Value></Card></Category>"
    "<Category Name=\"Bank\" Descr=\"\"/></Cards></Wallet>");

} // namespace

class TestWindowLock : public QObject, public SafeWindowTest
{
    Q_OBJECT

    template <typename Widget> Widget *Find(const char *name)
    {
        return m_program.window->findChild<Widget *>(QString::fromLatin1(name));
    }

    void StartWithSafe()
    {
        QVERIFY(WriteSafe(SafePath(), kSafeXml, kPassword));
        m_program.Start();
        m_program.window->show();
        QVERIFY(OpenThroughMenu(SafePath(), kPassword));
    }

    // A change not yet saved, and the selection on the second category.
    void ChangeAndSelect()
    {
        NodeHandle first = CardsElement(State().session.Document()).Children().Item(0);
        QCOMPARE(SetAttributeText(first, Schema::kNameAttribute, QStringLiteral("Renamed")),
                 DomCode::Ok);
        State().session.MarkChanged();
        CategoryTree *tree = State().views->Tree();
        tree->ClearTree();
        tree->RebuildTree(State().session.Document(), Filter::All);
        tree->setCurrentItem(tree->RootItem()->child(1));
    }

    void Unlock(const QString &password)
    {
        auto *field = Find<QLineEdit>("unlockPassword");
        QVERIFY(field && field->isVisible());
        field->setText(password);
        QTest::keyClick(field, Qt::Key_Return);
    }

    void VerifyLocked()
    {
        QVERIFY(State().session.IsLocked());
        QVERIFY(State().session.Document().IsNull());
        QVERIFY(State().session.Password().isEmpty());
        QVERIFY(Find<QWidget>("lockView")->isVisible());
        QCOMPARE(Find<QLabel>("lockedSafeName")->text(), QStringLiteral("safe.cfl"));
        QVERIFY(!State().views->Tree()->isVisible());
        QVERIFY(!State().views->List()->isVisible());
        QCOMPARE(ShownMenus(), (QStringList{"fileMenu: exitAction", "helpMenu: aboutAction "
                                                                    "contentsAction"}));
        QCOMPARE(State().views->Tree()->topLevelItemCount(), 0);
        QCOMPARE(State().views->List()->RowCount(), 0);
    }

    // The menus the bar shows, each with the names of the items it shows.
    QStringList ShownMenus()
    {
        QStringList menus;
        if (!State().menuBar->isVisible())
            return menus;
        for (QAction *dropDown : State().menuBar->actions()) {
            if (!dropDown->isVisible() || !dropDown->menu())
                continue;
            QStringList items;
            for (QAction *item : dropDown->menu()->actions()) {
                if (item->isVisible())
                    items << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
            }
            menus << dropDown->menu()->objectName() + QStringLiteral(": ") + items.join(' ');
        }
        return menus;
    }

    void VerifyUnlockedWithTheChange()
    {
        QVERIFY(!State().session.IsLocked());
        QCOMPARE(ShownMenus().size(), 5);
        QVERIFY(ShownMenus().first().contains(QStringLiteral("saveAction")));
        QVERIFY(!Find<QWidget>("lockView")->isVisible());
        QVERIFY(State().views->Tree()->isVisible());
        QVERIFY(State().session.IsChanged());
        QCOMPARE(State().session.Password(), kPassword);
        QCOMPARE(TopLevelNames(State()), QStringList({"Renamed", "Bank"}));
        QCOMPARE(State().views->Tree()->currentItem()->text(0), QStringLiteral("Bank"));
    }

private slots:
    void init() { InitProgram(); }

    void cleanup()
    {
        m_program.Stop();
        QVERIFY(ShownTexts().isEmpty());
    }

    void screenLockSealsTheSafe_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::newRow("freedesktop") << "/org/freedesktop/ScreenSaver"
                                     << "org.freedesktop.ScreenSaver";
        QTest::newRow("GNOME") << "/org/gnome/ScreenSaver"
                               << "org.gnome.ScreenSaver";
    }

    // The screen saver says the screen locked: the window shows the lock view, the document
    // is freed, a wrong password is refused, and the right one brings back the unsaved
    // change and the selection.
    void screenLockSealsTheSafe()
    {
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus (the test runs under dbus-run-session)");
        StartWithSafe();
        ChangeAndSelect();
        const std::weak_ptr<DocumentData> document
            = CardsElement(State().session.Document()).Document();
        QVERIFY(!document.expired());

        QDBusMessage signal
            = QDBusMessage::createSignal(path, interface, QStringLiteral("ActiveChanged"));
        signal << true;
        QVERIFY(bus.send(signal));
        QTRY_VERIFY(State().session.IsLocked());
        VerifyLocked();
        QVERIFY(document.expired());

        Unlock(QStringLiteral("not the password"));
        QVERIFY(State().session.IsLocked());
        QCOMPARE(Find<QLabel>("unlockMessage")->text(), Texts::kPasswordIncorrect);

        Unlock(kPassword);
        VerifyUnlockedWithTheChange();
    }

    // The screen saver going off locks nothing.
    void screenUnlockLeavesTheSafe()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus (the test runs under dbus-run-session)");
        StartWithSafe();
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"));
        signal << false;
        QVERIFY(bus.send(signal));
        QTest::qWait(200);
        QVERIFY(!State().session.IsLocked());
    }

    // logind's PrepareForSleep(true) comes on the system bus, which a test cannot send on;
    // the slot it is connected to is called as the bus would.
    void sleepLocksAndWakingDoesNot()
    {
        StartWithSafe();
        WindowLock *lock = m_program.window->Lock();
        QVERIFY(QMetaObject::invokeMethod(lock, "PrepareForSleep", Q_ARG(bool, false)));
        QVERIFY(!State().session.IsLocked());
        QVERIFY(QMetaObject::invokeMethod(lock, "PrepareForSleep", Q_ARG(bool, true)));
        VerifyLocked();
    }

    // Input keeps the safe open; a stretch without it locks the safe.
    void idleTimerLocks()
    {
        StartWithSafe();
        ChangeAndSelect();
        m_program.window->Lock()->SetIdleInterval(std::chrono::milliseconds(600));
        for (int press = 0; press < 8; ++press) {
            QTest::qWait(150);
            QTest::keyClick(State().views->Tree(), Qt::Key_Shift);
        }
        QVERIFY(!State().session.IsLocked());
        QTRY_VERIFY_WITH_TIMEOUT(State().session.IsLocked(), 5000);
        VerifyLocked();
        Unlock(kPassword);
        VerifyUnlockedWithTheChange();
    }

    // Lock Safe clears a value copied to the clipboard, and only that.
    void lockSafeClearsACopiedValue_data()
    {
        QTest::addColumn<bool>("copiedValue");
        QTest::newRow("copied value") << true;
        QTest::newRow("other text") << false;
    }

    void lockSafeClearsACopiedValue()
    {
        QFETCH(bool, copiedValue);
        StartWithSafe();
        ViewController &views = *State().views;
        QTreeWidgetItem *category = views.Tree()->RootItem()->child(0);
        views.Tree()->setCurrentItem(category->child(0));
        QCOMPARE(views.List()->RowCount(), 1);
        views.List()->setCurrentItem(views.List()->topLevelItem(0));
        views.List()->topLevelItem(0)->setSelected(true);
        views.Switches().showValues = true;
        if (copiedValue)
            views.Values().CopyValueText();
        else
            QGuiApplication::clipboard()->setText(QStringLiteral("my own text"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 copiedValue ? QStringLiteral("pw-123") : QStringLiteral("my own text"));
        m_program.window->Dispatch(CommandId::LockSafe);
        VerifyLocked();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 copiedValue ? QString() : QStringLiteral("my own text"));
        // Locked, the window runs no command on the safe.
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(State().session.IsLocked());
        Unlock(kPassword);
        QCOMPARE(views.Tree()->currentItem()->text(0), QStringLiteral("Mail"));
        QCOMPARE(views.List()->currentItem(), views.List()->topLevelItem(0));
    }

    // A dialog in front when the lock comes is closed, and the lock follows.
    // While locked, the switches' keys and the view's commands do nothing; after unlocking
    // the switches work again.
    void keysDoNothingWhileLocked()
    {
        StartWithSafe();
        QVERIFY(QTest::qWaitForWindowActive(m_program.window.get()));
        const bool editing = State().views->Switches().editing;
        m_program.window->Dispatch(CommandId::LockSafe);
        QVERIFY(State().session.IsLocked());
        QVERIFY(!Find<QToolBar>("switchBar")->isVisible());
        QTest::keyClick(m_program.window.get(), Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(m_program.window.get(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(State().views->Switches().editing, editing);
        QVERIFY(!State().views->Switches().showValues);
        Window().Dispatch(CommandId::AddCategory);
        QCOMPARE(ModalDialog::QueuedScripts(), 0);
        // The lock view is a compact panel in the middle; Help still opens.
        const QWidget *view = Find<QWidget>("lockView");
        const QWidget *panel = Find<QWidget>("lockPanel");
        QVERIFY(panel->width() <= 320);
        QVERIFY(view->width() > panel->width());
        QVERIFY(qAbs(panel->geometry().center().x() - view->rect().center().x()) <= 1);
        Window().Dispatch(CommandId::Contents);
        QVERIFY(m_program.window->findChild<HelpWindow *>()->isVisible());

        Unlock(kPassword);
        QVERIFY(!State().session.IsLocked());
        QVERIFY(Find<QToolBar>("switchBar")->isVisible());
        QTest::keyClick(State().views->Tree(), Qt::Key_H, Qt::ControlModifier);
        QVERIFY(State().views->Switches().showValues);
    }

    void dialogInFrontClosesFirst()
    {
        StartWithSafe();
        QTimer::singleShot(100, m_program.window.get(),
                           [this] { m_program.window->Lock()->LockNow(); });
        m_program.window->Dispatch(CommandId::About); // a real modal dialog, no script
        QTRY_VERIFY(State().session.IsLocked());
        VerifyLocked();
    }

    // The file changes while a dialog is open, so the window waits to read it; the lock
    // comes first. The locked window reads nothing and says nothing (it has no password);
    // unlocked, it reads the new version.
    void fileChangedBehindADialogIsReadAfterUnlock()
    {
        StartWithSafe();
        const QString other
            = QString(kSafeXml).replace(QStringLiteral("\"Bank\""), QStringLiteral("\"Savings\""));
        QTimer::singleShot(50, m_program.window.get(),
                           [this, other] { QVERIFY(WriteSafe(SafePath(), other, kPassword)); });
        QTimer::singleShot(800, m_program.window.get(),
                           [this] { m_program.window->Lock()->LockNow(); });
        m_program.window->Dispatch(CommandId::About); // a real modal dialog, no script
        QTRY_VERIFY(State().session.IsLocked());
        QTest::qWait(1500); // the window's next look at the changed file
        QCOMPARE(ShownTexts(), QStringList());
        VerifyLocked();
        Unlock(kPassword);
        QTRY_COMPARE(TopLevelNames(State()), QStringList({"Internet", "Savings"}));
        QVERIFY(!State().session.IsChanged());
    }

    // Another program writes the file while the safe is locked: unlocked, the window shows
    // the file's version once (a safe without changes) or keeps its own and says so.
    void fileChangedWhileLocked_data()
    {
        QTest::addColumn<bool>("changedInWindow");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("unchanged safe reads the file")
            << false << QStringList({"Internet", "Savings"}) << QStringList();
        QTest::newRow("changed safe keeps its changes")
            << true << QStringList({"Renamed", "Bank"}) << QStringList{Texts::kChangedOnDiskKept};
    }

    void fileChangedWhileLocked()
    {
        QFETCH(bool, changedInWindow);
        QFETCH(QStringList, names);
        QFETCH(QStringList, messages);
        StartWithSafe();
        if (changedInWindow)
            ChangeAndSelect();
        m_program.window->Dispatch(CommandId::LockSafe);
        VerifyLocked();
        const QString other
            = QString(kSafeXml).replace(QStringLiteral("\"Bank\""), QStringLiteral("\"Savings\""));
        QVERIFY(WriteSafe(SafePath(), other, kPassword));
        QTest::qWait(3 * SafeFileWatcher::kSettleMilliseconds);
        QVERIFY(ShownTexts().isEmpty());
        Unlock(kPassword);
        QCOMPARE(ShownTexts(), messages);
        QCOMPARE(State().views->Tree()->topLevelItemCount(), 1);
        QCOMPARE(TopLevelNames(State()), names);
        QCOMPARE(State().session.IsChanged(), changedInWindow);
        State().session.SetChanged(false);
    }

    // Quitting while locked with changes asks first; No keeps the window and the changes.
    void quitWhileLockedAsks()
    {
        StartWithSafe();
        QVERIFY(QTest::qWaitForWindowActive(m_program.window.get()));
        ChangeAndSelect();
        m_program.window->Dispatch(CommandId::LockSafe);
        VerifyLocked();
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        QVERIFY(!m_program.window->close());
        QCOMPARE(ShownTexts(), QStringList{Texts::kQuitLockedQuestion});
        // Exit's key works on the lock view too, with the same question.
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        QTest::keyClick(m_program.window.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(ShownTexts(), QStringList{Texts::kQuitLockedQuestion});
        QVERIFY(m_program.window->isVisible());
        Unlock(kPassword);
        VerifyUnlockedWithTheChange();
        State().session.SetChanged(false);
    }
};

COFFREL_GUI_TEST_MAIN(TestWindowLock)
#include "tst_WindowLock.moc"
