/*
 * Runs the window's safe commands against real files and checks the messages, the session, the
 * views and what is left on disk. A test writes a safe, queues the answers for the dialogs a
 * command will raise, and then dispatches the command. The answers have to be queued beforehand
 * and in the order the dialogs come, since the command runs through them before it returns. Edits
 * made by ChangeSafe go straight to the document, so the session knows of them but the tree does
 * not. NamesInFile reads the file anew and so tells what was really saved.
 */
#include "../storage/FileSizeLimit.h"
#include "GuiTestSupport.h"

#include <QMenuBar>

#include "app/SafeLifecycle.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"
#include "document/NodeList.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "session/Settings.h"
#include "storage/SafeCodec.h"
#include "storage/SafeFileLock.h"
#include "storage/StrongParameters.h"
#include "views/CategoryTree.h"
#include "views/FindCommand.h"
#include "views/ValueList.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QToolBar>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace GuiTest;

namespace {

// The top level holds one category and one card, which is why the tests expect the names
// "Internet" and "Bank".
const QString kSafeXml
    = QStringLiteral("<Wallet Version=\"1.0\"><Cards>"
                     "<Category Name=\"Internet\" Descr=\"Web logins\">"
                     "<Card Name=\"Mail\"><Value Name=\"Login\">me</Value>"
                     "<Value Name=\"Password\">secret-value-93</Value></Card></Category>"
                     "<Card Name=\"Bank\"><Value Name=\"PIN\">1234</Value></Card>"
                     "</Cards></Wallet>");
const QString kPassword = QStringLiteral("Zebra-Pass-71");
// The reason is taken from the system's own text for ENOENT, so the expected message follows the
// platform's wording.
const QString kFolderGone = QStringLiteral("The safe cannot be saved: ") + qt_error_string(ENOENT);

using StorageTest::FileSizeLimit;

// Renames the first category, as an edit command would.
void ChangeSafe(AppState &state, const QString &name)
{
    // Needs an open safe with at least one entry below Cards. For kSafeXml this is "Internet", so
    // the names become "Renamed" and "Bank".
    NodeHandle first = CardsElement(state.session.Document()).Children().Item(0);
    QCOMPARE(SetAttributeText(first, Schema::kNameAttribute, name), DomCode::Ok);
    // The attribute was set behind the commands' back, so the session has to be told. Without this
    // mark Save would write nothing and no save question would come.
    state.session.MarkChanged();
}

// Opens the file from disk instead of asking the session, so it shows what the last successful
// save wrote. A file that cannot be opened with this password gives an empty list, which differs
// from the names any test here expects.
QStringList NamesInFile(const QString &path, const QString &password)
{
    OpenResult result = OpenSafeFile(path, password);
    if (!result.Ok())
        return {};
    QStringList names;
    const NodeList children = CardsElement(result.document).Children();
    for (int index = 0; index < children.Count(); ++index)
        names.append(GetAttributeText(children.Item(index), Schema::kNameAttribute).text);
    return names;
}

// Tells whether the menus of an open safe are in place by looking for the Save action. It matches
// the object name, not the visible text, and looks one level below the menu bar. A window without
// a menu bar counts as having none.
bool HasSafeBar(const AppState &state)
{
    if (!state.menuBar)
        return false;
    for (const QAction *menu : state.menuBar->actions()) {
        // An action on the bar may have no menu; the empty list then skips it.
        for (const QAction *row : menu->menu() ? menu->menu()->actions() : QList<QAction *>()) {
            if (row->objectName() == QStringLiteral("saveAction"))
                return true;
        }
    }
    return false;
}

} // namespace

// New, open, save, re-key and the save question, through the window's commands.
class SafeLifecycleTest : public QObject, public SafeWindowTest
{
    Q_OBJECT

private:
    void StartWithSafe() { QVERIFY(StartOnSafe(kSafeXml, kPassword)); }

private Q_SLOTS:
    void init() { InitProgram(); }
    void cleanup() { CleanupProgram(); }

    // A freshly opened safe starts with the root selected and expanded. The root has no values, so
    // the value list is empty.
    void openWithRightPassword()
    {
        StartWithSafe();
        QCOMPARE(State().views->Tree()->RootItem()->text(0), Texts::kRootItem);
        QCOMPARE(TopLevelNames(State()), QStringList({"Internet", "Bank"}));
        QCOMPARE(State().views->Tree()->currentItem(), State().views->Tree()->RootItem());
        QVERIFY(State().views->Tree()->RootItem()->isExpanded());
        QCOMPARE(State().views->List()->RowCount(), 0);
        QVERIFY(HasSafeBar(State()));
        QVERIFY(ShownTexts().isEmpty());
    }

    void openFailure_data()
    {
        // The content decides how the file comes about: kSafeXml is written as a regular safe, an
        // empty string means no file at all, and other text is encrypted as it stands.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("asksAgain");
        QTest::newRow("wrong password") << kSafeXml << "wrong" << Texts::kPasswordIncorrect << true;
        // A missing file gives the same message as a wrong password, but the password is not asked
        // for again.
        QTest::newRow("missing file")
            << QString() << kPassword << Texts::kPasswordIncorrect << false;
        // The password is right and the file decrypts; the XML inside is what breaks off.
        QTest::newRow("not well-formed")
            << "<Wallet><Cards>" << kPassword << Texts::kFileCannotBeOpened << false;
        // Deeper than any view can show: refused with a message instead of a crash.
        QTest::newRow("nested too deep")
            << "<Wallet><Cards>" + QStringLiteral("<Category Name=\"c\">").repeated(50000)
                   + QStringLiteral("</Category>").repeated(50000) + "</Cards></Wallet>"
            << kPassword
            << QStringLiteral(
                   "File cannot be opened: its categories are nested deeper than 1000 levels.")
            << false;
    }

    void openFailure()
    {
        QFETCH(QString, content);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, asksAgain);
        if (content == kSafeXml) {
            QVERIFY(WriteSafe(SafePath(), content, kPassword));
        } else if (!content.isEmpty()) {
            QFile file(SafePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Encrypted directly with the right password, so the refusal must come from the
            // content and not from the password.
            file.write(SafeCodec::Encrypt(SafeCodec::PackBytes(content.toLatin1()), kPassword));
        }
        m_program.Start();
        // After a wrong password the question comes back, so that case needs the helper for
        // refused opens.
        if (asksAgain)
            OpenRefusedThroughMenu(SafePath(), password);
        else
            OpenThroughMenu(SafePath(), password);
        QCOMPARE(ShownTexts(), QStringList{message});
        QVERIFY(!State().session.IsOpen());
        // The safe refused is the one offered next.
        QCOMPARE(State().SafePath(), SafePath());
        // A refused safe leaves the tree without even its root item.
        QCOMPARE(State().views->Tree()->topLevelItemCount(), 0);
        QVERIFY(!HasSafeBar(State()));
    }

    // No Cancel and no mistyped password on the way to another safe costs the open one or
    // its changes: the save question answered No, then the slip.
    void aSlipKeepsTheOpenSafe_data()
    {
        // The columns describe how far the user gets. An empty file name ends the command at the
        // file dialog, and an empty password ends it at the password question.
        QTest::addColumn<QString>("command");  // "open", "new" or "recent"
        QTest::addColumn<QString>("fileName"); // chosen in the file dialog; empty: cancelled
        QTest::addColumn<QString>("password"); // typed, then cancelled; empty: cancelled at once
        QTest::addColumn<QStringList>("messages"); // after the save question

        const QStringList incorrect{Texts::kPasswordIncorrect};
        QTest::newRow("Open, file dialog cancelled") << "open"
                                                     << ""
                                                     << "" << QStringList();
        QTest::newRow("Open, password cancelled") << "open"
                                                  << "other.cfl"
                                                  << "" << QStringList();
        QTest::newRow("Open, wrong password") << "open"
                                              << "other.cfl"
                                              << "wrong" << incorrect;
        QTest::newRow("New, file dialog cancelled") << "new"
                                                    << ""
                                                    << "" << QStringList();
        QTest::newRow("New, password cancelled") << "new"
                                                 << "fresh.cfl"
                                                 << "" << QStringList();
        QTest::newRow("recent safe, password cancelled") << "recent"
                                                         << "other.cfl"
                                                         << "" << QStringList();
        QTest::newRow("recent safe, wrong password") << "recent"
                                                     << "other.cfl"
                                                     << "wrong" << incorrect;
    }

    void aSlipKeepsTheOpenSafe()
    {
        QFETCH(QString, command);
        QFETCH(QString, fileName);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        // The other safe exists in all cases, so "Open, wrong password" fails on the password and
        // not on a missing file.
        QVERIFY(WriteSafe(SafePath(QStringLiteral("other.cfl")), kSafeXml, kPassword));
        StartWithSafe();
        ChangeSafe(State(), QStringLiteral("Renamed"));
        // No lets the command go on past the save question, which is where unsaved changes could
        // be lost.
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        const QString path = fileName.isEmpty() ? QString() : SafePath(fileName);
        // A recent safe is opened by path without a file dialog, so no file name is queued for it.
        if (command != QStringLiteral("recent"))
            FileDialog::QueueFileName(path);
        // The queue follows the order of the questions. For "Open, wrong password" the first
        // password question gets "wrong" and the one after it is cancelled. With the file dialog
        // cancelled no password question comes, so neither answer is queued.
        if (!password.isEmpty())
            QueueOpenPassword(password);
        if (!path.isEmpty())
            QueueCancel();
        if (command == QStringLiteral("open"))
            m_program.window->Dispatch(CommandId::Open);
        else if (command == QStringLiteral("new"))
            m_program.window->Dispatch(CommandId::New);
        else
            m_program.window->OpenSafeAt(path);

        // The save question comes first and then what the slip itself caused: nothing for a
        // Cancel, one message for a wrong password.
        QCOMPARE(ShownTexts(), QStringList{Texts::kSaveQuestion} + messages);
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.Path(), SafePath());
        QVERIFY(State().session.IsChanged());
        const NodeHandle first = CardsElement(State().session.Document()).Children().Item(0);
        QCOMPARE(GetAttributeText(first, Schema::kNameAttribute).text, QStringLiteral("Renamed"));
        // The views still show the safe (the rename went past them, as no command made it).
        QCOMPARE(TopLevelNames(State()), QStringList({"Internet", "Bank"}));
        QVERIFY(HasSafeBar(State()));
        // New must not create its file before a password has been given.
        QVERIFY(!QFile::exists(SafePath(QStringLiteral("fresh.cfl"))));
    }

    // After a mistyped password the right one opens the chosen safe in place of the open one.
    void wrongThenRightPasswordOpensTheOtherSafe()
    {
        const QString other = SafePath(QStringLiteral("other.cfl"));
        QVERIFY(WriteSafe(other,
                          QStringLiteral("<Wallet Version=\"1.0\"><Cards>"
                                         "<Card Name=\"Other\"/></Cards></Wallet>"),
                          kPassword));
        StartWithSafe();
        FileDialog::QueueFileName(other);
        // Two answers for one Open: the question returns after the wrong password, without a
        // second trip through the file dialog.
        QueueOpenPassword(QStringLiteral("wrong"));
        QueueOpenPassword(kPassword);
        m_program.window->Dispatch(CommandId::Open);
        // No save question is among the messages, because the open safe has no changes.
        QCOMPARE(ShownTexts(), QStringList{Texts::kPasswordIncorrect});
        QCOMPARE(State().session.Path(), other);
        QCOMPARE(TopLevelNames(State()), QStringList{"Other"});
        QVERIFY(!State().session.IsChanged());
    }

    // The deepest safe there may be opens in the window and Find reaches its last card.
    void deepestSafeOpens()
    {
        const QString open = QStringLiteral("<Category Name=\"c\" Descr=\"\">");
        // Cards and the bottom card take one level each. With a limit of 1000 that leaves 998
        // categories, and the whole safe is exactly as deep as allowed.
        const int levels = kDeepestNesting - 2; // below Cards, with a card at the bottom
        const QString xml = "<Wallet Version=\"1.0\"><Cards>" + open.repeated(levels)
                            + "<Card Name=\"bottom\"/>"
                            + QStringLiteral("</Category>").repeated(levels) + "</Cards></Wallet>";
        QVERIFY(WriteSafe(SafePath(), xml, kPassword));
        m_program.Start();
        OpenThroughMenu(SafePath(), kPassword);
        QVERIFY(ShownTexts().isEmpty());
        QVERIFY(State().session.IsOpen());
        // Find has to get through every level to select the card, which puts the tree to the test
        // at full depth.
        QVERIFY(
            State().views->Finder().FindAndSelect(QStringLiteral("bottom"), FindStart::FirstItem));
        // Counts the steps from the found card up to the root item, which has no parent. With 998
        // categories the first is at depth 1, the last at 998 and the card at 999, hence levels +
        // 1.
        int depth = 0;
        for (QTreeWidgetItem *item = State().views->Tree()->currentItem(); item->parent();
             item = item->parent())
            ++depth;
        QCOMPARE(depth, levels + 1);
    }

    // A safe that a paste or a drop nested deeper than any safe may be is not written: the
    // window says why, the file still opens as it was, and the changes stay to be undone.
    void tooDeepSafeIsNotSaved_data()
    {
        QTest::addColumn<bool>("strong");
        QTest::newRow("fixed format") << false;
        QTest::newRow("strong") << true;
    }

    void tooDeepSafeIsNotSaved()
    {
        QFETCH(bool, strong);
        const QString open = QStringLiteral("<Category Name=\"c\" Descr=\"\">");
        // No card stands at the bottom here, so one more category fits than in deepestSafeOpens:
        // with a limit of 1000, Cards and 999 categories.
        const int levels = kDeepestNesting - 1; // below Cards: the deepest a safe may be
        const QString xml = "<Wallet Version=\"1.0\"><Cards>" + open.repeated(levels)
                            + QStringLiteral("</Category>").repeated(levels) + "</Cards></Wallet>";
        SafeDocument document;
        QCOMPARE(SafeDocument::Parse(xml, &document), DomCode::Ok);
        // The file is saved with a key made here and not through the window, so that the test
        // chooses which of the two formats the later Save has to refuse in.
        const SafeKey key
            = strong ? SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1)).value()
                     : SafeKey::Legacy(kPassword);
        QVERIFY(SaveSafeFile(document, SafePath(), key).Ok());
        // Taken before the program starts, to show afterwards that the refused save left the file
        // as it was, byte for byte.
        const QByteArray before = FileBytes(SafePath());
        m_program.Start();
        OpenThroughMenu(SafePath(), kPassword);
        QVERIFY(State().session.IsOpen());

        // Each category has a single child, so following the first child ends at the innermost
        // one.
        NodeHandle deepest = CardsElement(State().session.Document());
        while (deepest.Children().Count() > 0)
            deepest = deepest.Children().Item(0);
        const SafeDocument &safe = State().session.Document();
        // This category is one level beyond the limit. It is added to the document directly and
        // not through a command, so the test has to mark the session changed itself.
        QVERIFY(!deepest.AppendChild(NewCategory(safe, QStringLiteral("d"), QString())).IsNull());
        State().session.MarkChanged();
        m_program.window->Dispatch(CommandId::Save);
        QCOMPARE(ShownTexts(), QStringList{Texts::kSaveTooDeep.arg(kDeepestNesting)});
        QCOMPARE(FileBytes(SafePath()), before);
        QVERIFY(State().session.IsChanged());
        // The old file must not just be unchanged but still open with its password.
        QCOMPARE(OpenSafeFile(SafePath(), kPassword).error, OpenError::None);
    }

    void savePrompt_data()
    {
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::addColumn<QStringList>("namesInFile");
        QTest::addColumn<bool>("stillChanged");
        QTest::newRow("Yes saves and goes on")
            << MessageBox::Answer::Yes << QStringList({"Renamed", "Bank"}) << false;
        // The safe stays changed after No, because the file dialog that follows is cancelled and
        // the open safe is kept.
        QTest::newRow("No goes on without saving")
            << MessageBox::Answer::No << QStringList({"Internet", "Bank"}) << true;
        QTest::newRow("Cancel stays")
            << MessageBox::Answer::Cancel << QStringList({"Internet", "Bank"}) << true;
    }

    void savePrompt()
    {
        QFETCH(MessageBox::Answer, answer);
        QFETCH(QStringList, namesInFile);
        QFETCH(bool, stillChanged);
        StartWithSafe();
        ChangeSafe(State(), QStringLiteral("Renamed"));
        MessageBox::QueueAnswer(answer);
        FileDialog::QueueFileName(QString()); // a command that goes on cancels its file dialog
        // Open raises the save question before its file dialog. Yes saves first, so the file
        // already holds "Renamed" when the dialog is cancelled; Cancel stops the command at the
        // question.
        m_program.window->Dispatch(CommandId::Open);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, Texts::kSaveQuestion);
        QCOMPARE(shown.first().buttons, MessageBox::Buttons::YesNoCancel);
        // Reads the file itself, since the session holds "Renamed" whatever the answer was.
        QCOMPARE(NamesInFile(SafePath(), kPassword), namesInFile);
        // The file dialog's Cancel keeps the safe, whatever the answer was.
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.IsChanged(), stillChanged);
    }

    void failedSaveKeepsTheSafeOpen()
    {
        // The safe gets a folder of its own, so that the test can take the folder away while the
        // safe is open.
        QDir(m_dir.path()).mkdir(QStringLiteral("gone"));
        const QString path = m_dir.filePath(QStringLiteral("gone/safe.cfl"));
        QVERIFY(WriteSafe(path, kSafeXml, kPassword));
        m_program.Start();
        // The window has to be visible now, as the test later checks that a refused close leaves
        // it so.
        m_program.window->show();
        OpenThroughMenu(path, kPassword);
        ChangeSafe(State(), QStringLiteral("Renamed"));
        // With its folder gone the safe cannot be written, and saving fails with ENOENT.
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("gone"))).removeRecursively());

        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        FileDialog::QueueFileName(QString()); // a command that goes on cancels its file dialog
        m_program.window->Dispatch(CommandId::Open);
        // The system's reason: the folder is gone; the box goes on to say which file.
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        // Two boxes, the question and the failure: answering Yes with a save that fails must stop
        // the command and not go on to open another safe.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).text, Texts::kSaveQuestion);
        QCOMPARE(shown.at(1).text, kFolderGone);
        QCOMPARE(shown.at(1).informative, path);
        QVERIFY(State().session.IsOpen());
        QVERIFY(State().session.IsChanged());
        QCOMPARE(State().session.Path(), path);

        // Closing the program after a failed save neither ends it nor drops the changes.
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        // close() returns false when the window refuses the close event. The boxes from the first
        // attempt were taken above, so the list checked next holds those of this attempt.
        QVERIFY(!m_program.window->close());
        QVERIFY(m_program.window->isVisible());
        // The system's reason: the folder is gone.
        QCOMPARE(ShownTexts(), QStringList({Texts::kSaveQuestion, kFolderGone}));
        QVERIFY(State().session.IsOpen());
    }

    // Exit is tried twice on the same changed safe: Cancel leaves the window up, and No closes it
    // and leaves the old names in the file.
    void exitAsksAndCancelKeepsRunning()
    {
        StartWithSafe();
        m_program.window->show();
        ChangeSafe(State(), QStringLiteral("Renamed"));
        MessageBox::QueueAnswer(MessageBox::Answer::Cancel);
        m_program.window->Dispatch(CommandId::Exit);
        QCOMPARE(ShownTexts(), QStringList{Texts::kSaveQuestion});
        QVERIFY(m_program.window->isVisible());
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        m_program.window->Dispatch(CommandId::Exit);
        QVERIFY(!m_program.window->isVisible());
        QCOMPARE(NamesInFile(SafePath(), kPassword), QStringList({"Internet", "Bank"}));
    }

    void newOnExistingName_data()
    {
        QTest::addColumn<MessageBox::Answer>("answer");
        // An empty name stands for a cancelled file dialog. It has no meaning in the Yes case,
        // which does not return to the dialog.
        QTest::addColumn<QString>("nextName"); // chosen in the file dialog after No
        QTest::newRow("No, then cancel, keeps the file") << MessageBox::Answer::No << "";
        QTest::newRow("No, then another name") << MessageBox::Answer::No << "other.cfl";
        QTest::newRow("Yes replaces it") << MessageBox::Answer::Yes << "";
    }

    // Enter answers No, so a hurried user never empties an existing safe; No goes back to
    // the file dialog for another name.
    void newOnExistingName()
    {
        QFETCH(MessageBox::Answer, answer);
        QFETCH(QString, nextName);
        QVERIFY(WriteSafe(SafePath(), kSafeXml, kPassword));
        // Kept to show that No leaves the existing safe exactly as it was.
        const QByteArray before = FileBytes(SafePath());
        const QString otherPath = nextName.isEmpty() ? QString() : m_dir.filePath(nextName);
        m_program.Start();
        FileDialog::QueueFileName(SafePath());
        MessageBox::QueueAnswer(answer);
        // No brings the file dialog back, so a second answer is needed; an empty one cancels it.
        if (answer == MessageBox::Answer::No)
            FileDialog::QueueFileName(otherPath);
        // A password is asked for once a file name is settled: after Yes, or after No followed by
        // another name. Giving up at the second file dialog never gets that far.
        if (answer == MessageBox::Answer::Yes || !otherPath.isEmpty())
            QueueNewPassword(QStringLiteral("fresh-Kv8pLw2T"));
        m_program.window->Dispatch(CommandId::New);

        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, Texts::kReplaceQuestion.arg(SafePath()));
        QCOMPARE(shown.first().buttons, MessageBox::Buttons::YesNo);
        // The default is what Enter chooses, so it has to be the answer that keeps the file.
        QCOMPARE(shown.first().defaultAnswer, MessageBox::Answer::No);
        if (answer == MessageBox::Answer::No)
            QCOMPARE(FileBytes(SafePath()), before);
        // In the case of No and then Cancel nothing was created. No safe was open before, so the
        // session has no path either.
        if (answer == MessageBox::Answer::No && otherPath.isEmpty()) {
            QVERIFY(!State().session.IsOpen());
            QVERIFY(State().session.Path().isEmpty());
            return;
        }
        // Yes creates the safe at the first path, No at the second name, "other.cfl".
        const QString created = otherPath.isEmpty() ? SafePath() : otherPath;
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.Path(), created);
        QVERIFY(HasSafeBar(State()));
        QVERIFY(OpenSafeFile(created, QStringLiteral("fresh-Kv8pLw2T")).Ok());
        // The replaced file's entries must not show up: a new safe has a root item and nothing
        // below it.
        QCOMPARE(State().views->Tree()->RootItem()->childCount(), 0);
    }

    void newThenCancelledPasswordWritesNothing()
    {
        m_program.Start();
        FileDialog::QueueFileName(SafePath());
        QueueCancel();
        m_program.window->Dispatch(CommandId::New);
        QVERIFY(!QFile::exists(SafePath()));
        QVERIFY(!State().session.IsOpen());
        // The chosen path is remembered although no file was written, so it is the one offered
        // next.
        QCOMPARE(State().SafePath(), SafePath());
        QVERIFY(ShownTexts().isEmpty());
    }

    // The new password takes effect in the file at once: no Save follows, yet the file then
    // refuses the old password and opens with the new one.
    void changeSafePassword()
    {
        StartWithSafe();
        QueueNewPassword(QStringLiteral("new-one-Kv8pLw2T"));
        m_program.window->Dispatch(CommandId::ChangeSafePassword);
        QVERIFY(ShownTexts().isEmpty());

        // The safe is still open and unchanged here, so opening it again brings no save question,
        // just the refusal of the old password.
        OpenRefusedThroughMenu(SafePath(), kPassword);
        QCOMPARE(ShownTexts(), QStringList{Texts::kPasswordIncorrect});
        OpenThroughMenu(SafePath(), QStringLiteral("new-one-Kv8pLw2T"));
        QVERIFY(State().session.IsOpen());
        QCOMPARE(TopLevelNames(State()), QStringList({"Internet", "Bank"}));
    }

    // A save the system or another program refuses says why; the file keeps what it held
    // and the safe stays changed, so the next save, once the cause is gone, writes it.
    void refusedSaveSaysWhyAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("message");
        // A limit on the size of files stands in for the full disk, so the system's reason is the
        // one for EFBIG.
        QTest::newRow("a full disk")
            << QStringLiteral("full") << Texts::kSaveFailedBecause.arg(qt_error_string(EFBIG));
        QTest::newRow("another program holds the lock")
            << QStringLiteral("locked")
            << QStringLiteral("The safe cannot be saved: another program kept it locked for 10 "
                              "seconds.");
    }

    void refusedSaveSaysWhyAndKeepsTheFile()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        StartWithSafe();
        ChangeSafe(State(), QStringLiteral("Renamed"));
        const QByteArray before = FileBytes(SafePath());
        {
            // Both causes live in this block, so leaving it lifts the limit and releases the lock
            // before the second Save. The limit is optional because it is to exist in just one of
            // the two cases.
            std::optional<FileSizeLimit> limit;
            SafeFileLock held;
            if (refusal == QLatin1String("full")) {
                limit.emplace(64);
                QVERIFY(limit->IsActive());
            } else {
                // The test holds the lock in the same process as the window, yet Save is refused:
                // the lock has to keep out a second holder even within one process.
                held = SafeFileLock::Take(SafePath());
                QVERIFY(held.Held());
            }
            m_program.window->Dispatch(CommandId::Save);
        }
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, message);
        // The message gives the reason and the informative text names the file.
        QCOMPARE(shown.first().informative, SafePath());
        QCOMPARE(FileBytes(SafePath()), before);
        QVERIFY(State().session.IsChanged());
        // No further edit is made. This Save writes because the refused one left the session
        // marked as changed.
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(ShownTexts().isEmpty());
        QCOMPARE(NamesInFile(SafePath(), kPassword), QStringList({"Renamed", "Bank"}));
    }

    void failedChangeOfSafePasswordKeepsTheOldOne()
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("gone"));
        const QString path = m_dir.filePath(QStringLiteral("gone/safe.cfl"));
        QVERIFY(WriteSafe(path, kSafeXml, kPassword));
        m_program.Start();
        OpenThroughMenu(path, kPassword);
        // Changing the password writes the safe straight away, so removing the folder makes the
        // change itself fail.
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("gone"))).removeRecursively());

        QueueNewPassword(QStringLiteral("new-one-Kv8pLw2T"));
        m_program.window->Dispatch(CommandId::ChangeSafePassword);
        QCOMPARE(ShownTexts(), QStringList{kFolderGone});
        // The session must go back to the old password; otherwise a later Save would write the
        // safe under one the user was told had not been saved.
        QCOMPARE(State().session.Password(), kPassword);
        // Nothing was edited, but the session counts as changed after the failure. That is what
        // lets the Save below write the file again.
        QVERIFY(State().session.IsChanged());

        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("gone")));
        // The folder is back but empty, so Save has to create the file, and the old password has
        // to open it.
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(ShownTexts().isEmpty());
        QCOMPARE(NamesInFile(path, kPassword), QStringList({"Internet", "Bank"}));
    }

    // With unsaved changes the command asks first, with Yes and No but no Cancel. No gives up the
    // password change, so no new password is queued here.
    void changeSafePasswordWithChangesAnsweredNo()
    {
        StartWithSafe();
        ChangeSafe(State(), QStringLiteral("Renamed"));
        const QByteArray before = FileBytes(SafePath());
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        m_program.window->Dispatch(CommandId::ChangeSafePassword);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().buttons, MessageBox::Buttons::YesNo);
        QCOMPARE(FileBytes(SafePath()), before);
        QCOMPARE(State().session.Password(), kPassword);
        QVERIFY(State().session.IsChanged());
    }

    void saveWithoutChangesWritesNothing()
    {
        StartWithSafe();
        // With the file removed, any write would make it appear again, which shows more surely
        // than comparing bytes that Save did nothing.
        QFile::remove(SafePath());
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(!QFile::exists(SafePath()));
        ChangeSafe(State(), QStringLiteral("Renamed"));
        // The same command does write once there is a change, and it creates the missing file and
        // clears the mark.
        m_program.window->Dispatch(CommandId::Save);
        QCOMPARE(NamesInFile(SafePath(), kPassword), QStringList({"Renamed", "Bank"}));
        QVERIFY(!State().session.IsChanged());
    }

    // Switches turned on for one safe must not carry over to the next one opened, even when that
    // is the same file again.
    void switchesResetOnEveryOpenedSafe()
    {
        StartWithSafe();
        const QStringList switches{"enableEditingAction", "showValuesAction",
                                   "showNotActualAction"};
        for (const QString &name : switches) {
            auto *action = State().mainWindow->findChild<QAction *>(name);
            QVERIFY2(action, qPrintable(name));
            // One trigger leaves the action checked, so the switch was off after opening.
            action->trigger();
            QVERIFY(action->isChecked());
        }
        // The switches the views work by are checked along with the menu actions, since the two
        // could get out of step.
        QVERIFY(State().views->Switches().editing && State().views->Switches().showValues
                && State().views->Switches().notActualOnly);

        // Turning the switches on is no change to the safe, so this goes through without a save
        // question.
        OpenThroughMenu(SafePath(), kPassword);
        QVERIFY(!State().views->Switches().editing && !State().views->Switches().showValues
                && !State().views->Switches().notActualOnly);
        for (const QString &name : switches) {
            auto *action = State().mainWindow->findChild<QAction *>(name);
            QVERIFY(action && !action->isChecked());
        }
        QCOMPARE(TopLevelNames(State()), QStringList({"Internet", "Bank"}));
    }
};

COFFREL_GUI_TEST_MAIN(SafeLifecycleTest)
#include "tst_SafeLifecycle.moc"
