#include "GuiTestSupport.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "storage/SafeCodec.h"
#include "storage/SafeFile.h"
#include "views/CategoryTree.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStatusBar>

#include <sys/stat.h>

using namespace GuiTest;

namespace {

const QString kPassword = QStringLiteral("Zebra-Pass-71");

// Builds a whole safe from two pieces: mail becomes the text of the password value, while home is
// markup placed inside the second category as it is. Both are filled in by one arg() call, so a
// "%2" inside mail would not be expanded again.
QString Safe(const QString &mail, const QString &home)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards>"
                          "<Category Name=\"Internet\" Descr=\"Web logins\">"
                          "<Card Name=\"Mail\"><Value Name=\"Password\">%1</Value></Card>"
                          "</Category><Category Name=\"Home\" Descr=\"\">%2</Category>"
                          "</Cards></Wallet>")
        .arg(mail, home);
}

// The pieces and the safes made from them are globals with constructors, which run in the order of
// definition here. The pieces must therefore stay above the Safe() calls that use them.
const QString kWifi = QStringLiteral("<Card Name=\"Wifi\"><Value Name=\"Key\">k0</Value></Card>");
// Differs from kWifi in two ways on purpose, a new text for an existing value and a whole new
// card, so that a merge has one "changed" and one "added" line to report.
const QString kOtherWifi
    = QStringLiteral("<Card Name=\"Wifi\"><Value Name=\"Key\">k-other</Value></Card>"
                     "<Card Name=\"Router\"><Value Name=\"Password\">r</Value></Card>");
// What the file holds first, what the window changes it to, and what another program
// writes meanwhile.
const QString kOpened = Safe("m0", kWifi);
// Differs from kOpened in the mail password alone, while kOther differs from it under "Home"
// alone. The two changes do not overlap, so a merge that knows kOpened can take both without a
// conflict, which gives kMerged.
const QString kWindow = Safe("m-window", kWifi);
const QString kOther = Safe("m0", kOtherWifi);
const QString kMerged = Safe("m-window", kOtherWifi);

// Runs the text through the same parse and XmlText() as the documents it is compared with, so
// differences in how the XML is written do not fail a test. Text that does not parse comes back
// unchanged.
QString Normalized(const QString &xml)
{
    SafeDocument document;
    return SafeDocument::Parse(xml, &document) == DomCode::Ok ? document.XmlText() : xml;
}

// Reads the file afresh, independent of what the window holds. When it does not open, the returned
// words cannot equal a safe's XML, so the comparison fails and names the reason in its output.
QString TextInFile(const QString &path, const QString &password = kPassword)
{
    const OpenResult opened = OpenSafeFile(path, password);
    return opened.Ok() ? opened.document.XmlText() : QStringLiteral("(does not open)");
}

// The window's change: a new password in the card "Mail", as Edit would write it.
void ChangeMailPassword(AppState &state)
{
    // Positions, not names, lead to the card: the first category and its first child. Putting
    // something before them in Safe() would send the change to another node.
    const NodeHandle internet = CardsElement(state.session.Document()).Children().Item(0);
    NodeHandle password = FindCardValue(internet.Children().Item(0), Schema::kPasswordValue);
    // A failing check returns from this helper, not from the test that called it, so the session
    // would stay unmarked and the test would go on.
    QCOMPARE(password.SetText(QStringLiteral("m-window")), DomCode::Ok);
    // The text was set on the document's node directly, past the window's commands, so the session
    // is told of the change here. The tests of the save question and of the refused reload depend
    // on this mark.
    state.session.MarkChanged();
}

QTreeWidgetItem *ItemAt(const AppState &state, int category, int card)
{
    QTreeWidgetItem *parent = state.views->Tree()->RootItem()->child(category);
    state.views->Tree()->FillItem(parent);
    return parent->child(card);
}

} // namespace

// Another program writes the open safe's file: Save asks, the unchanged safe reloads,
// File > Merge Safe... folds another copy in.
class FileChangesTest : public QObject, public SafeWindowTest
{
    Q_OBJECT

private:
    void StartWithSafe() { QVERIFY(StartOnSafe(kOpened, kPassword)); }

private Q_SLOTS:
    void init() { InitProgram(); }
    void cleanup() { CleanupProgram(); }

    void saveOverAChangedFileAsks_data()
    {
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::addColumn<QString>("otherPassword");
        QTest::addColumn<QString>("inFile");   // right after the answer
        QTest::addColumn<QString>("inWindow"); // the open safe then
        QTest::newRow("Merge keeps both")
            << MessageBox::Answer::Merge << kPassword << kOther << kMerged;
        // The file's text is left empty because that column is read for Overwrite alone. Merge is
        // checked by comparing the file's bytes instead.
        QTest::newRow("Merge with the other file's own password")
            << MessageBox::Answer::Merge << QStringLiteral("other-key") << QString() << kMerged;
        QTest::newRow("Overwrite writes the window's safe")
            << MessageBox::Answer::Overwrite << kPassword << kWindow << kWindow;
        QTest::newRow("Cancel writes nothing")
            << MessageBox::Answer::Cancel << kPassword << kOther << kWindow;
    }

    void saveOverAChangedFileAsks()
    {
        QFETCH(MessageBox::Answer, answer);
        QFETCH(QString, otherPassword);
        QFETCH(QString, inFile);
        QFETCH(QString, inWindow);
        StartWithSafe();
        ChangeMailPassword(State());
        QVERIFY(WriteSafe(SafePath(), kOther, otherPassword));
        const QByteArray written = FileBytes(SafePath());
        MessageBox::QueueAnswer(answer);
        if (otherPassword != kPassword)
            QueueOpenPassword(otherPassword);

        m_program.window->Dispatch(CommandId::Save);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first().text, Texts::kChangedOnDiskQuestion);
        QCOMPARE(shown.first().buttons, MessageBox::Buttons::MergeOverwriteCancel);
        // Enter keeps both programs' changes.
        QCOMPARE(shown.first().defaultAnswer, MessageBox::Answer::Merge);
        QCOMPARE(State().session.Document().XmlText(), Normalized(inWindow));
        if (answer == MessageBox::Answer::Overwrite) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(TextInFile(SafePath()), Normalized(inFile));
            QVERIFY(!State().session.IsChanged());
            return;
        }
        // Merge and Cancel write nothing and leave the safe changed.
        QCOMPARE(FileBytes(SafePath()), written);
        QVERIFY(State().session.IsChanged());
        if (answer == MessageBox::Answer::Cancel) {
            QCOMPARE(shown.size(), 1);
            return;
        }
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.at(1).text.contains("changed: Home/Wifi: Key")
                     && shown.at(1).text.contains("added: Home/Router"),
                 qPrintable(shown.at(1).text));
        QCOMPARE(m_program.window->statusBar()->currentMessage(),
                 Texts::kMergedStatus.arg(QFileInfo(SafePath()).fileName()));
        // A password the other program set since the safe was opened is kept, and said so.
        QCOMPARE(shown.at(1).text.contains("keeps the password and format of"),
                 otherPassword != kPassword);
        // The merged safe is the user's to save, now without a question.
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(ShownTexts().isEmpty());
        QCOMPARE(TextInFile(SafePath(), otherPassword), Normalized(kMerged));
    }

    void saveQuestionOnClosingAsksToo()
    {
        StartWithSafe();
        m_program.window->show();
        ChangeMailPassword(State());
        QVERIFY(WriteSafe(SafePath(), kOther, kPassword));
        // Answers are used in the order the questions come: first whether to save, then what to do
        // about the changed file. The third box is the report of the merge.
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        MessageBox::QueueAnswer(MessageBox::Answer::Merge);
        // Merge writes nothing, so closing now would lose the merged safe; close() must therefore
        // be refused.
        QVERIFY(!m_program.window->close());
        const QStringList shown = ShownTexts();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0), Texts::kSaveQuestion);
        QCOMPARE(shown.at(1), Texts::kChangedOnDiskQuestion);
        // The window stays, showing the merged safe to look over.
        QVERIFY(State().session.IsOpen());
        QCOMPARE(State().session.Document().XmlText(), Normalized(kMerged));
        QCOMPARE(TextInFile(SafePath()), Normalized(kOther));
    }

    void unchangedSafeReloadsKeepingTheCurrentItem()
    {
        StartWithSafe();
        State().views->Tree()->setCurrentItem(ItemAt(State(), 1, 0));
        QVERIFY(State().views->CopyBuffer().CutNodes(CategoryTree::NodeOf(ItemAt(State(), 1, 0)),
                                                     FragmentKind::Card));
        QVERIFY(WriteSafe(SafePath(), kOther, kPassword));
        QTRY_COMPARE_WITH_TIMEOUT(State().session.Document().XmlText(), Normalized(kOther), 5000);
        // The cut card was a node of the version that went: a paste copies, it cannot move.
        QVERIFY(!State().views->CopyBuffer().IsCut());
        State().views->Tree()->FillItem(State().views->Tree()->RootItem()->child(1));
        QCOMPARE(State().views->Tree()->RootItem()->child(1)->childCount(), 2);
        QCOMPARE(State().views->Tree()->currentItem(), ItemAt(State(), 1, 0));
        QCOMPARE(State().views->Tree()->currentItem()->text(0), QStringLiteral("Wifi"));
        QVERIFY(!State().session.IsChanged());
        QVERIFY(ShownTexts().isEmpty());
        // What was read again is what Save compares with: no question.
        ChangeMailPassword(State());
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(ShownTexts().isEmpty());
        QCOMPARE(TextInFile(SafePath()), Normalized(kMerged));
    }

    // Two reasons why a new version is not taken over: the window has unsaved changes, or the
    // session's password does not open the file. They are told apart by their messages.
    void fileChangedWhileOpen_data()
    {
        QTest::addColumn<bool>("changedInWindow");
        QTest::addColumn<QString>("otherPassword");
        QTest::addColumn<QString>("message");
        QTest::newRow("a changed safe keeps its changes")
            << true << kPassword << Texts::kChangedOnDiskKept;
        QTest::newRow("a new password keeps the open copy")
            << false << QStringLiteral("other-key") << Texts::kReloadRefused;
    }

    void fileChangedWhileOpen()
    {
        QFETCH(bool, changedInWindow);
        QFETCH(QString, otherPassword);
        QFETCH(QString, message);
        StartWithSafe();
        if (changedInWindow)
            ChangeMailPassword(State());
        const QString before = State().session.Document().XmlText();
        QVERIFY(WriteSafe(SafePath(), kOther, otherPassword));
        QStringList shown;
        // The macro evaluates its expression again and again, and once more after it came true.
        // ShownTexts() hands out each text one time, so the texts are collected in a list that
        // outlives the polling.
        QTRY_VERIFY_WITH_TIMEOUT(!(shown += ShownTexts()).isEmpty(), 5000);
        QCOMPARE(shown, QStringList{message});
        QCOMPARE(State().session.Document().XmlText(), before);
        // Refusing the new version must neither set nor clear the changed mark, so it equals what
        // the row started with.
        QCOMPARE(State().session.IsChanged(), changedInWindow);
        // Told once per version of the file.
        QTest::qWait(2 * SafeFileWatcher::kSettleMilliseconds);
        QVERIFY(ShownTexts().isEmpty());
    }

    void unreadableNewVersionKeepsTheOpenCopy()
    {
        StartWithSafe();
        const QString before = State().session.Document().XmlText();
        // Written by hand and not through WriteSafe, because the encrypted content must not be a
        // safe at all. Decryption succeeds and the failure comes from reading the payload.
        QFile file(SafePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Opens with the password, but holds no safe's payload.
        file.write(SafeCodec::Encrypt(QByteArray("no payload"), kPassword));
        file.close();
        QStringList shown;
        QTRY_VERIFY_WITH_TIMEOUT(!(shown += ShownTexts()).isEmpty(), 5000);
        QCOMPARE(shown, QStringList{Texts::kReloadFailed});
        QCOMPARE(State().session.Document().XmlText(), before);
    }

    // The file dialog names what is no safe, for Open or for Merge Safe: refused before a
    // password is asked, where a read would block or never end (the test's time limit
    // would end it).
    void whatIsNoSafeIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind"); // "device", "pipe" or "link" (to a device)
        QTest::addColumn<CommandId>("command");
        for (const CommandId command : {CommandId::Open, CommandId::MergeSafe}) {
            const char *name = command == CommandId::Open ? "open" : "merge";
            for (const char *kind : {"device", "pipe", "link"})
                QTest::addRow("%s: a %s", name, kind) << QString::fromLatin1(kind) << command;
        }
    }

    void whatIsNoSafeIsRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(CommandId, command);
        QString path = QStringLiteral("/dev/zero");
        if (kind != QLatin1String("device")) {
            path = SafePath(QStringLiteral("%1-%2.cfl").arg(kind).arg(int(command)));
            QFile::remove(path);
        }
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        if (command == CommandId::Open)
            m_program.Start();
        else
            StartWithSafe();
        FileDialog::QueueFileName(path);
        m_program.window->Dispatch(command);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, Texts::kFileCannotBeOpened);
        QCOMPARE(shown.first().informative, path + QStringLiteral("\nnot a regular file"));
        // Merge Safe leaves the open safe as it was.
        QCOMPARE(State().session.IsOpen(), command == CommandId::MergeSafe);
        if (command == CommandId::MergeSafe) {
            QVERIFY(!State().session.IsChanged());
            QCOMPARE(State().session.Document().XmlText(), Normalized(kOpened));
        }
    }

    void openSafeSwappedForADeviceIsNoNewVersion()
    {
        StartWithSafe();
        QVERIFY(QFile::remove(SafePath()));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), SafePath()));
        // The watcher looks at it through the guard: nothing to tell, nothing read.
        QTest::qWait(3 * SafeFileWatcher::kSettleMilliseconds);
        QVERIFY(ShownTexts().isEmpty());
        QCOMPARE(State().session.Document().XmlText(), Normalized(kOpened));
        // Nor is the device written over.
        ChangeMailPassword(State());
        m_program.window->Dispatch(CommandId::Save);
        QCOMPARE(ShownTexts().size(), 1);
        QVERIFY(State().session.IsChanged());
    }

    // Another program converted the safe to the strong format, perhaps under a new
    // password: Merge, then Save, keep both; neither goes back to what the window had.
    void mergeAndSaveKeepTheFormatTheFileWasGiven_data()
    {
        QTest::addColumn<QString>("password"); // the other program's
        QTest::newRow("the same password") << kPassword;
        QTest::newRow("a new password") << QStringLiteral("fresh-Kv8pLw2T");
    }

    void mergeAndSaveKeepTheFormatTheFileWasGiven()
    {
        QFETCH(QString, password);
        StartWithSafe();
        ChangeMailPassword(State());
        const std::optional<SafeKey> strong
            = SafeKey::ForNewPassword(password, StrongParameters::Fresh(8, 1));
        QVERIFY(strong);
        SafeDocument other;
        QCOMPARE(SafeDocument::Parse(kOther, &other), DomCode::Ok);
        QVERIFY(SaveSafeFile(other, SafePath(), *strong).Ok());
        MessageBox::QueueAnswer(MessageBox::Answer::Merge);
        // The window's password no longer opens it: the merge asks for the file's.
        if (password != kPassword)
            QueueOpenPassword(password);
        m_program.window->Dispatch(CommandId::Save);
        const QStringList shown = ShownTexts();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.at(1).contains("keeps the password and format of")
                     && shown.at(1).contains("(strong)"),
                 qPrintable(shown.at(1)));
        QCOMPARE(State().session.Format(), SafeFormat::Strong);
        QCOMPARE(State().session.Password(), password);
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(ShownTexts().isEmpty());
        const OpenResult saved = OpenSafeFile(SafePath(), password);
        QVERIFY(saved.Ok());
        QVERIFY(saved.key.SameAs(*strong));
        QCOMPARE(saved.document.XmlText(), Normalized(kMerged));
    }

    // The window saves a change of its own again and again while the tool adds cards to
    // the same file: each save that finds the tool's version asks, and Merge takes it in.
    void windowAndToolInALoopLoseNothing()
    {
        constexpr int kRounds = 30;
        StartWithSafe();
        QStringList script;
        for (int round = 0; round < kRounds; ++round)
            script << QStringLiteral(
                          "printf '%1\\n' | \"%2\" add-card \"%3\" Internet T%4 || exit 1")
                          .arg(kPassword, QStringLiteral(COFFREL_CLI_PATH), SafePath())
                          .arg(round);
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("sh"), {QStringLiteral("-c"), script.join(u'\n')});
        QVERIFY(tool.waitForStarted());
        for (int round = 0; round < kRounds; ++round) {
            NodeHandle cards = CardsElement(State().session.Document());
            QVERIFY(!cards
                         .AppendChild(NewCategory(State().session.Document(),
                                                  QStringLiteral("W%1").arg(round), QString()))
                         .IsNull());
            State().session.MarkChanged();
            // Each save meets a version of the tool's while it runs.
            QTRY_VERIFY_WITH_TIMEOUT(State().session.FileReplacedOnDisk()
                                         || tool.state() == QProcess::NotRunning,
                                     20000);
            while (State().session.IsChanged()) {
                MessageBox::QueueAnswer(MessageBox::Answer::Merge);
                m_program.window->Dispatch(CommandId::Save);
            }
        }
        QVERIFY(tool.state() == QProcess::NotRunning || tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
        // Answers queued for saves that found nothing to ask about.
        ResetSeams();
        const OpenResult saved = OpenSafeFile(SafePath(), kPassword);
        QVERIFY(saved.Ok());
        const QString text = saved.document.XmlText();
        for (int round = 0; round < kRounds; ++round) {
            QVERIFY2(text.contains(QStringLiteral("<Category Name=\"W%1\"").arg(round)),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("<Card Name=\"T%1\"").arg(round)),
                     qPrintable(text));
        }
    }

    // The copy has another password: the user keeps the safe's own (Yes) or takes the
    // copy's (No), and the next save writes the safe under the one chosen.
    void mergeSafeFoldsAnotherCopyIn_data()
    {
        QTest::addColumn<MessageBox::Answer>("keyAnswer");
        QTest::addColumn<QString>("savedUnder");
        QTest::newRow("the safe's own password") << MessageBox::Answer::Yes << kPassword;
        QTest::newRow("the copy's password")
            << MessageBox::Answer::No << QStringLiteral("copy-key");
    }

    void mergeSafeFoldsAnotherCopyIn()
    {
        QFETCH(MessageBox::Answer, keyAnswer);
        QFETCH(QString, savedUnder);
        StartWithSafe();
        const QString copy = m_dir.filePath(QStringLiteral("safe (conflicted copy).cfl"));
        QVERIFY(WriteSafe(copy, Safe("m0", kOtherWifi), QStringLiteral("copy-key")));
        FileDialog::QueueFileName(copy);
        QueueOpenPassword(QStringLiteral("copy-key"));
        MessageBox::QueueAnswer(keyAnswer);
        m_program.window->Dispatch(CommandId::MergeSafe);
        const QStringList shown = ShownTexts();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first(), Texts::kOtherSafeKeyDiffers);
        QVERIFY2(shown.at(1).contains(copy) && shown.at(1).contains("added: Home/Router")
                     && shown.at(1).contains("conflict: Home/Wifi: Key"),
                 qPrintable(shown.at(1)));
        // Two-way: both keys are kept, the copy's beside the safe's own.
        QCOMPARE(State().session.Document().XmlText(),
                 Normalized(Safe("m0", "<Card Name=\"Wifi\"><Value Name=\"Key\">k0</Value>"
                                       "<Value Name=\"Key (other copy)\">k-other</Value></Card>"
                                       "<Card Name=\"Router\"><Value Name=\"Password\">r</Value>"
                                       "</Card>")));
        QVERIFY(State().session.IsChanged());
        QCOMPARE(TextInFile(SafePath()), Normalized(kOpened));
        const QString merged = State().session.Document().XmlText();
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(ShownTexts().isEmpty());
        const OpenResult saved = OpenSafeFile(SafePath(), savedUnder);
        QVERIFY(saved.Ok());
        QCOMPARE(saved.document.XmlText(), merged);
    }
};

COFFREL_GUI_TEST_MAIN(FileChangesTest)
#include "tst_FileChanges.moc"
