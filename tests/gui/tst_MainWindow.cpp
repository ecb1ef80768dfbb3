/*
 * Drives the main window through dispatched commands and answers queued for its dialogs, then
 * checks what the views, the session and the saved settings hold. A typical test writes a safe
 * from SafeXml(), starts on it, picks a node with ItemByPath() and compares Rows() before and
 * after a command. Answers have to be queued before the step that opens the dialog. Restart()
 * passes state to the next start through the saved settings, while init() removes the settings and
 * the safe so that tests stay independent.
 */
#include "GuiTestSupport.h"

#include "app/Help.h"
#include "dialogs/HelpWindow.h"
#include "resources/Texts.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/StartPage.h"
#include "views/ValueList.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

using namespace GuiTest;

namespace {

// settingsHoldNoSecrets() searches the settings files for this and the next string, so neither may
// be a text that could stand there for another reason.
const QString kPassword = QStringLiteral("Zebra-Pass-71");
const QString kSecretValue = QStringLiteral("secret-value-93");

// Puts the empty cases next to the filled ones: the value Note has no text, and Shops has no Descr
// while Internet has one.
QString SafeXml()
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards>"
                          "<Category Name=\"Internet\" Descr=\"Web logins\">"
                          "<Card Name=\"Mail\"><Value Name=\"Login\">me</Value>"
                          "<Value Name=\"Password\">%1</Value><Value Name=\"Note\"/></Card>"
                          "<Category Name=\"Shops\"/></Category>"
                          "</Cards></Wallet>")
        .arg(kSecretValue);
}

// Walks down from the root item, one name a step: for Internet, Mail it goes from the root to the
// category and on to the card. FillItem() comes before each search of the children. An empty path
// gives the root, and a last name that is not found gives null.
QTreeWidgetItem *ItemByPath(const AppState &state, const QStringList &path)
{
    QTreeWidgetItem *item = state.views->Tree()->RootItem();
    for (const QString &name : path) {
        state.views->Tree()->FillItem(item);
        QTreeWidgetItem *next = nullptr;
        // There is no break after a match, so of several children with one name the last is taken.
        for (int index = 0; item && index < item->childCount(); ++index) {
            if (item->child(index)->text(0) == name)
                next = item->child(index);
        }
        item = next;
    }
    return item;
}

QList<QStringList> Rows(const ValueList &list)
{
    QList<QStringList> rows;
    for (int row = 0; row < list.RowCount(); ++row)
        rows.append({list.topLevelItem(row)->text(0), list.topLevelItem(row)->text(1)});
    return rows;
}

// Records the page the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls the handler by its name, so this has to stay a slot that takes one
    // QUrl.
    void Open(const QUrl &url) { urls.append(url); }
};

} // namespace

// The window's own commands and views: values, layout, settings kept between runs, help.
class MainWindowTest : public QObject, public SafeWindowTest
{
    Q_OBJECT

private:
    void StartWithSafe() { QVERIFY(StartOnSafe(SafeXml(), kPassword)); }

    // A later start of the program, reading what the last one left in the settings.
    void Restart()
    {
        // Stopping first lets the old run write its settings, and a new Program drops what was
        // held in memory. The remembered file name then becomes the safe offered at the start. If
        // that safe still exists, its password or a cancel must be queued before this call.
        m_program.Stop();
        m_program = Program();
        State().settings = LoadSettings();
        State().offeredSafe = State().settings.fileName;
        m_program.Start();
    }

private Q_SLOTS:
    void init()
    {
        ResetSeams();
        m_program = Program();
        // The safe and the whole configuration directory go, so nothing is remembered at the start
        // and settingsHoldNoSecrets() can expect exactly one file.
        QFile::remove(SafePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .removeRecursively();
    }

    void cleanup()
    {
        // A script still queued here means that a dialog the test expected never opened. If that
        // comparison fails the function returns at once, and the ResetSeams() in init() clears the
        // leftovers for the next test.
        m_program.Stop();
        QCOMPARE(ModalDialog::QueuedScripts(), 0);
        ResetSeams();
    }

    void cardValuesHiddenThenShown()
    {
        StartWithSafe();
        State().views->Tree()->setCurrentItem(ItemByPath(State(), {"Internet", "Mail"}));
        // The empty Note gets the same mask as the others, so a hidden row does not tell whether
        // it has a value. Each toggle must also leave the selected row alone.
        const QList<QStringList> hidden = {{"Login", "*"}, {"Password", "*"}, {"Note", "*"}};
        const QList<QStringList> shown
            = {{"Login", "me"}, {"Password", kSecretValue}, {"Note", ""}};
        QCOMPARE(Rows(*State().views->List()), hidden);
        QCOMPARE(State().views->List()->SelectedRows(), QList<int>{0});
        m_program.window->Dispatch(CommandId::ShowValues);
        QCOMPARE(Rows(*State().views->List()), shown);
        QCOMPARE(State().views->List()->SelectedRows(), QList<int>{0});
        m_program.window->Dispatch(CommandId::ShowValues);
        QCOMPARE(Rows(*State().views->List()), hidden);
    }

    void categoryShowsItsDescription_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("description");
        QTest::newRow("with Descr") << QStringList{"Internet"} << "Web logins";
        QTest::newRow("without Descr") << QStringList{"Internet", "Shops"} << "";
    }

    void categoryShowsItsDescription()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, description);
        StartWithSafe();
        State().views->Tree()->setCurrentItem(ItemByPath(State(), path));
        QCOMPARE(Rows(*State().views->List()), QList<QStringList>({{"Description", "*"}}));
        // The description is an attribute of the category, not a node of its own, so its row leads
        // to no node.
        QVERIFY(State().views->List()->NodeOfRow(0).IsNull());
        m_program.window->Dispatch(CommandId::ShowValues);
        QCOMPARE(Rows(*State().views->List()), QList<QStringList>({{"Description", description}}));
        State().views->Tree()->setCurrentItem(State().views->Tree()->RootItem());
        QCOMPARE(State().views->List()->RowCount(), 0);
    }

    void enableEditingChangesNothingShown()
    {
        StartWithSafe();
        State().views->Tree()->setCurrentItem(ItemByPath(State(), {"Internet", "Mail"}));
        const QList<QStringList> before = Rows(*State().views->List());
        // The command toggles, and editing is off after a start, so one dispatch turns it on.
        // Switching alone must not mark the safe as changed.
        m_program.window->Dispatch(CommandId::EnableEditing);
        QVERIFY(State().views->Switches().editing);
        QCOMPARE(Rows(*State().views->List()), before);
        QVERIFY(!State().session.IsChanged());
    }

    void viewsShareTheHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("small") << 400;
        QTest::newRow("tall") << 900;
    }

    void viewsShareTheHeight()
    {
        QFETCH(int, height);
        StartWithSafe();
        m_program.window->resize(320, height);
        m_program.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_program.window.get()));
        const int tree = State().views->Tree()->height();
        const int list = State().views->List()->height();
        // The views share the height as 147 to 121, checked by cross-multiplying to stay in whole
        // numbers. Moving one pixel from one view to the other shifts the difference by 147 + 121
        // = 268, so the limit allows two pixels. Heights of 149 and 119 give 18029 - 17493 = 536,
        // just inside.
        QVERIFY2(qAbs(tree * 121 - list * 147) <= 2 * 268,
                 qPrintable(QStringLiteral("tree %1, list %2").arg(tree).arg(list)));
        QCOMPARE(State().views->Tree()->width(), m_program.window->centralWidget()->width());
        QCOMPARE(m_program.window->ViewProportions(), QList<int>({147, 121, 0}));
    }

    // The keys of a person who starts with the keyboard (arrows, the Menu key) go to the
    // tree, or with no safe to the start page, not to the File button of the menu bar.
    void viewHasTheFocusAtStart_data()
    {
        QTest::addColumn<bool>("withSafe");
        QTest::addColumn<QString>("focused");
        QTest::newRow("no safe") << false << "createSafeButton";
        QTest::newRow("safe open") << true << "categoryTree";
    }

    void viewHasTheFocusAtStart()
    {
        QFETCH(bool, withSafe);
        QFETCH(QString, focused);
        if (withSafe)
            StartWithSafe();
        else
            m_program.Start();
        m_program.window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_program.window.get()));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    void settingsWrittenAtExitAndReadAtStart()
    {
        StartWithSafe();
        // The script runs inside the Options dialog while Dispatch() is under way. The length of
        // 12 must then be in the settings at once and again after the restart.
        ModalDialog::QueueScript([](ModalDialog &dialog) {
            dialog.findChild<QComboBox *>(QStringLiteral("passwordLength"))
                ->setCurrentText(QStringLiteral("12"));
            dialog.accept();
        });
        m_program.window->Dispatch(CommandId::Options);
        QCOMPARE(State().settings.generator.length, 12u);

        QueueOpenPassword(kPassword);
        Restart();
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.Path(), SafePath());
        QCOMPARE(State().settings.generator.length, 12u);
        QVERIFY(ShownTexts().isEmpty());
    }

    void settingsHoldNoSecrets()
    {
        StartWithSafe();
        m_program.Stop();
        const QString config
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        int files = 0;
        for (QDirIterator it(config, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QByteArray bytes = FileBytes(it.next());
            QVERIFY(!bytes.contains(kPassword.toUtf8()));
            QVERIFY(!bytes.contains(kSecretValue.toUtf8()));
            ++files;
        }
        // Without this count the loop would also pass when there was no file to search.
        QCOMPARE(files, 1);
        const SettingsRecord record = LoadSettings();
        QCOMPARE(record.fileName, SafePath());
    }

    void rememberedSafeThatIsGoneShowsNothing()
    {
        StartWithSafe();
        m_program.Stop();
        QFile::remove(SafePath());
        // No password is queued: a remembered safe whose file is missing must neither be asked for
        // nor cause a message. Restart() stops the program a second time, so Stop() has to bear
        // that.
        Restart();
        QVERIFY(!State().session.IsOpen());
        QVERIFY(ShownTexts().isEmpty());
    }

    // With no safe the window shows the ways to one; each leads to an open safe, and the
    // page makes room for the tree and the list then.
    void startPageLeadsToASafe_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("create") << "createSafeButton";
        QTest::newRow("open") << "openSafeButton";
        QTest::newRow("recent") << "recentSafes";
    }

    void startPageLeadsToASafe()
    {
        QFETCH(QString, way);
        const QString other = SafePath(QStringLiteral("other.cfl"));
        QVERIFY(WriteSafe(SafePath(), SafeXml(), kPassword));
        QVERIFY(WriteSafe(other, SafeXml(), kPassword));
        // Set before the start so that the page lists both. The test opens the second entry, so
        // picking the first by mistake would open other.cfl and fail.
        State().window.recentSafes = {other, SafePath()};
        m_program.Start();
        auto *page = m_program.window->findChild<StartPage *>(QStringLiteral("startPage"));
        QVERIFY(page);
        QVERIFY(!page->isHidden());
        QVERIFY(m_program.window->Splitter()->isHidden());

        const QString fresh = SafePath(QStringLiteral("fresh.cfl"));
        if (way == QStringLiteral("recentSafes")) {
            auto *list = page->findChild<QListWidget *>(way);
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->item(1)->data(Qt::UserRole).toString(), SafePath());
            QueueOpenPassword(kPassword);
            emit list->itemActivated(list->item(1));
        } else if (way == QStringLiteral("createSafeButton")) {
            // Both answers are queued before the click, which runs the file dialog and the
            // password dialog to their end before it returns.
            FileDialog::QueueFileName(fresh);
            QueueNewPassword(QStringLiteral("fresh-Kv8pLw2T"));
            page->findChild<QPushButton *>(way)->click();
        } else {
            FileDialog::QueueFileName(SafePath());
            QueueOpenPassword(kPassword);
            page->findChild<QPushButton *>(way)->click();
        }
        QVERIFY(ShownTexts().isEmpty());
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.Path(),
                 way == QStringLiteral("createSafeButton") ? fresh : SafePath());
        QVERIFY(page->isHidden());
        QVERIFY(!m_program.window->Splitter()->isHidden());
    }

    // A mistyped password at start asks again, with the message, until the right one.
    void mistypedPasswordAtStartAsksAgain()
    {
        StartWithSafe();
        QueueOpenPassword(QStringLiteral("mistyped"));
        QueueOpenPassword(QStringLiteral("mistyped again"));
        QueueOpenPassword(kPassword);
        Restart();
        QCOMPARE(ShownTexts(), QStringList({Texts::kPasswordIncorrect, Texts::kPasswordIncorrect}));
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.Path(), SafePath());
    }

    void cancelledReopenLeavesNoSafe()
    {
        StartWithSafe();
        QueueCancel();
        Restart();
        QVERIFY(!State().session.IsOpen());
        QCOMPARE(State().views->Tree()->topLevelItemCount(), 0);
        QVERIFY(ShownTexts().isEmpty());
    }

    void cancelledOpenKeepsTheSafe()
    {
        StartWithSafe();
        FileDialog::QueueFileName(QString());
        m_program.window->Dispatch(CommandId::Open);
        QVERIFY(State().session.IsOpen());
        m_program.Stop();
        QCOMPARE(LoadSettings().fileName, SafePath());
    }

    void commandLineSafeIsOfferedInsteadOfTheRemembered()
    {
        StartWithSafe();
        m_program.Stop();
        const QString other = m_dir.filePath(QStringLiteral("other.cfl"));
        // This safe has a password of its own, so the start succeeds only if this one was offered
        // and not the remembered one.
        QVERIFY(WriteSafe(other, SafeXml(), QStringLiteral("other")));
        m_program = Program();
        State().settings = LoadSettings();
        State().offeredSafe = other;
        QueueOpenPassword(QStringLiteral("other"));
        m_program.Start();
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.Path(), other);
    }

    // The page reads in the program's own window, with no browser asked; F1 again brings
    // the same window back, and the page's own links move within it.
    void contentsShowsTheHelpPageInItsOwnWindow()
    {
        UrlCatcher catcher;
        // File addresses the program hands to the desktop now land in the catcher. The handler is
        // unset right after the two commands, before the catcher goes out of scope.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        m_program.Start();
        m_program.window->Dispatch(CommandId::Contents);
        m_program.window->Dispatch(CommandId::Contents);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(catcher.urls.isEmpty());
        const QList<HelpWindow *> windows = m_program.window->findChildren<HelpWindow *>();
        QCOMPARE(windows.size(), 1);
        HelpWindow *help = windows.first();
        QVERIFY(help->isVisible());
        QVERIFY(help->isWindow());
        QCOMPARE(help->Browser()->source().toLocalFile(), HelpPagePath());
        QVERIFY(HelpPagePath().endsWith(QStringLiteral("/Help.htm")));
        QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("Keyboard shortcuts")));
        // The signal imitates a click on a link. The address is a bare fragment, so it has to be
        // resolved against the open page: the file stays and the fragment becomes keys.
        emit help->Browser()->anchorClicked(QUrl(QStringLiteral("#keys")));
        QCOMPARE(help->Browser()->source().fragment(), QStringLiteral("keys"));
        QCOMPARE(help->Browser()->source().toLocalFile(), HelpPagePath());
        QVERIFY(ShownTexts().isEmpty());
    }
};

// The .moc file below holds the meta-object code of both Q_OBJECT classes declared here, so it has
// to come after them.
COFFREL_GUI_TEST_MAIN(MainWindowTest)
#include "tst_MainWindow.moc"
