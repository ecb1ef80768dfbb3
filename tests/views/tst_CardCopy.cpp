/*
 * Drives the main window with real key presses and checks what reaches the clipboard, the status
 * bar and an outside browser program. Each test row starts from a safe freshly built from kSafe
 * and an emptied clipboard; Prepare then hides the values, turns editing off and settles the
 * focus, and only after that does Press send a key. The copy tests read the result back through
 * the system clipboard, while openUrl puts a small script in the browser's place and reads the
 * file that it writes.
 */
#include "EditingFixture.h"

#include "clipboard/SecretClipboard.h"
#include "dialogs/WebBrowser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStatusBar>

using namespace EditingTest;
using namespace GuiTest;

namespace {

// The order of values matters, because copyKeyWhileHidden picks rows by number: in Mail, URL is 0,
// Login 1 and Password 2. Bank names its login and address differently, and Blank has a Login with
// no text and neither a password nor an address.
const QString kSafe = QStringLiteral(
    "<Category Name=\"Web\">"
    "<Card Name=\"Mail\"><Value Name=\"URL\">example.com/mail</Value>"
    "<Value Name=\"Login\">me</Value><Value Name=\"Password\">pw1</Value></Card>"
    "<Card Name=\"Bank\"><Value Name=\"User Name\">ann</Value>"
    "<Value Name=\"Password\">b-secret</Value><Value Name=\"WWW\">https://bank.example/</Value>"
    "</Card>"
    "<Card Name=\"Blank\"><Value Name=\"Login\"/><Value Name=\"Note\">n</Value></Card>"
    "</Category>");

// Clipboard managers that honour this MIME type keep the content out of their history when its
// data is "secret".
const QString kHint = QStringLiteral("x-kde-passwordManagerHint");

// A clipboard without data reads as an empty string, the same as one with nothing copied, so the
// tables can use "" for both.
QString ClipboardText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->text() : QString();
}

bool ClipboardMarkedSecret()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->data(kHint) == QByteArrayLiteral("secret");
}

} // namespace

// The card's login, password and URL copied and opened from the keyboard with values hidden
// and editing off, and Ctrl+C, which copies a hidden value or says why it copies nothing.
class CardCopyTest : public QObject, private FixtureOwner
{
    Q_OBJECT

    QTemporaryDir m_browserDir;

    // Shows the window with editing off and values hidden, the card current, the focus in
    // the tree or the list.
    void Prepare(const QString &card, bool inList)
    {
        // The command switches editing off here, so it depends on the fixture having opened with
        // editing on; the next check catches a changed starting state.
        MainWindow &window = *F().program.window;
        window.Dispatch(CommandId::EnableEditing);
        QVERIFY(!State().views->Switches().editing);
        QVERIFY(!State().views->Switches().showValues);
        window.show();
        // Qt reports a focus widget only for the active window, so the focus check below could not
        // succeed before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        F().Select(card);
        // The casts give both branches one pointer type, which the conditional operator needs for
        // two different view classes.
        QWidget *view = inList ? static_cast<QWidget *>(State().views->List())
                               : static_cast<QWidget *>(State().views->Tree());
        view->setFocus();
        // Press sends to whichever widget has the focus, so the focus must have arrived before
        // this returns.
        QTRY_COMPARE(QApplication::focusWidget(), view);
    }

    QString Status() { return F().program.window->statusBar()->currentMessage(); }

    void Press(const QKeySequence &key) { QTest::keySequence(QApplication::focusWidget(), key); }

    void RowsStayHidden()
    {
        // Rows read as name, "=" and the shown text, some of them in brackets, so both "Note=*"
        // and "[PIN=*]" count as hidden. A list without rows passes.
        for (const QString &row : F().Rows())
            QVERIFY2(row.endsWith(QStringLiteral("=*")) || row.endsWith(QStringLiteral("=*]")),
                     qPrintable(row));
    }

private Q_SLOTS:
    void init()
    {
        // The clipboard object outlives a single test, so its lifetime is set again each time; the
        // expected status texts carry the number 30 under this default.
        SecretClipboard::Instance().SetLifetime(SecretClipboard::kDefaultLifetime);
        QGuiApplication::clipboard()->clear();
        QVERIFY(OpenFresh(kSafe));
    }

    void cleanup()
    {
        // The count is kept and compared further down because a failing QCOMPARE returns at once,
        // which would leave the clipboard and the browser variable set for the next test.
        const int unplayedScripts = CloseFixture();
        QGuiApplication::clipboard()->clear();
        qunsetenv(WebBrowser::kCommandVariable);
        QCOMPARE(unplayedScripts, 0);
        ResetSeams();
    }

    void copiesTheCardsValueWhileHidden_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("inList");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("copied"); // empty: nothing copied
        QTest::addColumn<QString>("status");
        const QKeySequence login(Qt::CTRL | Qt::Key_B);
        const QKeySequence password(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
        const QKeySequence url(Qt::CTRL | Qt::Key_U);
        const QString copiedNote = Texts::kCopiedStatus.arg(30);
        QTest::newRow("login, tree") << "Mail" << false << login << "me" << copiedNote;
        QTest::newRow("login, list") << "Mail" << true << login << "me" << copiedNote;
        // Bank has no value named Login, so its "User Name" must be taken instead; "WWW" stands in
        // for URL in the same way below.
        QTest::newRow("user name as login") << "Bank" << false << login << "ann" << copiedNote;
        QTest::newRow("password, tree") << "Mail" << false << password << "pw1" << copiedNote;
        QTest::newRow("password, list") << "Bank" << true << password << "b-secret" << copiedNote;
        QTest::newRow("URL") << "Mail" << false << url << "example.com/mail" << copiedNote;
        QTest::newRow("WWW as URL")
            << "Bank" << true << url << "https://bank.example/" << copiedNote;
        // Blank does have a Login, but an empty one counts as none: the clipboard stays empty and
        // the status says so.
        QTest::newRow("empty login") << "Blank" << false << login << "" << Texts::kNoLoginStatus;
        QTest::newRow("no password")
            << "Blank" << true << password << "" << Texts::kNoPasswordStatus;
        QTest::newRow("no URL") << "Blank" << false << url << "" << Texts::kNoUrlStatus;
    }

    void copiesTheCardsValueWhileHidden()
    {
        QFETCH(QString, card);
        QFETCH(bool, inList);
        QFETCH(QKeySequence, key);
        QFETCH(QString, copied);
        QFETCH(QString, status);
        Prepare(card, inList);
        Press(key);
        QCOMPARE(ClipboardText(), copied);
        // The secret mark is expected on whatever was copied, logins and addresses included, and
        // must be absent when nothing was.
        QCOMPARE(ClipboardMarkedSecret(), !copied.isEmpty());
        QCOMPARE(Status(), status);
        RowsStayHidden();
    }

    // With values hidden Ctrl+C copies the selected value itself; with nothing to copy, or
    // in the tree with editing off, the status bar says why nothing was copied.
    void copyKeyWhileHidden_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inList");
        QTest::addColumn<int>("row"); // -1: no row selected
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("status");
        const QString copiedNote = Texts::kCopiedStatus.arg(30);
        QTest::newRow("password row") << "Mail" << true << 2 << "pw1" << copiedNote;
        QTest::newRow("login row") << "Bank" << true << 0 << "ann" << copiedNote;
        QTest::newRow("no row selected") << "Mail" << true << -1 << "" << Texts::kSelectValueToCopy;
        // The root item is no card, so the list has no rows that could be selected.
        QTest::newRow("empty list")
            << Texts::kRootItem << true << -1 << "" << Texts::kSelectValueToCopy;
        // Row 0 is selected in the list, yet the focus is in the tree, and the focus decides what
        // the key acts on.
        QTest::newRow("tree, editing off")
            << "Mail" << false << 0 << ""
            << Texts::kTreeCopyNeedsEditing.arg(QStringLiteral("Ctrl+E"),
                                                QStringLiteral("Ctrl+Shift+P"));
    }

    void copyKeyWhileHidden()
    {
        QFETCH(QString, item);
        QFETCH(bool, inList);
        QFETCH(int, row);
        QFETCH(QString, copied);
        QFETCH(QString, status);
        Prepare(item, inList);
        // An empty list of rows clears the selection, which is how -1 becomes "no row selected".
        F().SelectRows(row < 0 ? QList<int>() : QList<int>{row});
        Press(QKeySequence::Copy);
        QCOMPARE(ClipboardText(), copied);
        QCOMPARE(ClipboardMarkedSecret(), !copied.isEmpty());
        QCOMPARE(Status(), status);
        RowsStayHidden();
    }

    // The browser gets the card's address, made whole; an address that could run a
    // program here is refused with a message and no browser starts.
    void openUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("host and path") << "example.com/mail"
                                       << "https://example.com/mail";
        QTest::newRow("https with query") << "https://bank.example/login?a=1&b=2"
                                          << "https://bank.example/login?a=1&b=2";
        // A general URL parser could read "localhost" as the scheme here; the expected result
        // treats it as a host with port 8080 and puts https in front.
        QTest::newRow("host and port") << "localhost:8080/x"
                                       << "https://localhost:8080/x";
        // The spaces go, but a scheme already given stays: http is not raised to https.
        QTest::newRow("spaces around") << "  http://example.org  "
                                       << "http://example.org";
        QTest::newRow("ftp") << "ftp://files.example/pub"
                             << "ftp://files.example/pub";
        QTest::newRow("mail") << "mailto:ann@example.com"
                              << "mailto:ann@example.com";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("shared folder") << "smb://server/share"
                                       << "";
        QTest::newRow("command scheme") << "x-terminal-emulator:ls"
                                        << "";
        // An allowed scheme is not enough; with three slashes the host is empty and the address is
        // refused.
        QTest::newRow("https without host") << "https:///etc/passwd"
                                            << "";
    }

    void openUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        const QString record = m_browserDir.filePath(QStringLiteral("opened.txt"));
        // The directory is shared by the rows of this test, so a record left by an earlier row
        // would make a refused address look opened.
        QFile::remove(record);
        // The test's browser writes down the address it was given.
        const QString browser = m_browserDir.filePath(QStringLiteral("browser"));
        QFile script(browser);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // printf %s writes the argument as it is and adds no newline, so the file can be compared
        // byte for byte; the quotes keep a path with spaces in one piece.
        script.write(QStringLiteral("#!/bin/sh\nprintf %s \"$1\" > '%1'\n").arg(record).toUtf8());
        // Closing writes the script out and releases it; Linux refuses to run a file that is still
        // open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv(WebBrowser::kCommandVariable, browser.toLocal8Bit());
        Prepare(QStringLiteral("Mail"), false);
        // The address is written straight into the document, since editing is off in the window by
        // now.
        NodeHandle value = FindCardValue(F().CurrentNode(), QStringLiteral("URL"));
        QCOMPARE(value.SetText(url), DomCode::Ok);
        Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
        // A refusal must show exactly one message and an opened address none, so the messages are
        // taken before the two cases part.
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        if (opened.isEmpty()) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().text, Texts::kUnsafeUrl);
            QVERIFY(!QFile::exists(record));
            return;
        }
        QVERIFY(shown.isEmpty());
        // The script runs as a process of its own and may finish after the key press returns, so
        // the file is polled until its content matches.
        QTRY_COMPARE(FileBytes(record), opened.toUtf8());
        QVERIFY(Status().startsWith(QStringLiteral("Opened ")));
    }
};

COFFREL_GUI_TEST_MAIN(CardCopyTest)
#include "tst_CardCopy.moc"
