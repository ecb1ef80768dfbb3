// File > Import... and File > Export...: another program's file brought into a new safe or
// into the open one, and the open safe written for KeePassXC or as a plaintext export, with
// every dialog answered through the seams.
#include "GuiTestSupport.h"

#include "app/ImportReader.h"
#include "dialogs/ExportDialog.h"
#include "dialogs/ImportDialog.h"
#include "document/DocumentAccess.h"
#include "interop/ForeignFormats.h"
#include "resources/CommandRegistry.h"
#include "resources/Texts.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>

using namespace GuiTest;

namespace {

// The tests queue the answers to the dialogs first, then dispatch the command that asks for them,
// and afterwards compare the messages shown, the session and the files on disk. That order is
// needed because a dialog takes its answer from what is already queued when it opens. An import
// also reads its file on another thread, so WaitForImport stands between the dispatch and the
// checks on its outcome. Tests that need an open safe start from this one-card text, whose value
// k0 shows whether the safe's own content survived.
const QString kOpened = QStringLiteral(
    "<Wallet Version=\"1.0\"><Cards><Category Name=\"Home\" Descr=\"\"><Card Name=\"Wifi\">"
    "<Value Name=\"Key\">k0</Value></Card></Category></Cards></Wallet>");
const QString kSafePassword = QStringLiteral("m0");
// Strong enough that the New Safe dialog asks nothing more.
const QString kNewPassword = QStringLiteral("tangerine walrus 84 quietly");

QString Fixture(const QString &name)
{
    // The macro has to expand to a string literal, because it is joined with the path at compile
    // time. The fixtures are read in place from the source tree, so a test must put what it writes
    // under m_dir instead.
    return QStringLiteral(COFFREL_SOURCE_DIR "/tests/data/kdbx/") + name;
}

void SetFormat(QComboBox *box, ForeignFormat format)
{
    // Each format is looked up by the number stored as the item's data, so neither the order nor
    // the wording of the box matters. A format that the box does not offer gives index -1, which
    // selects nothing.
    box->setCurrentIndex(box->findData(int(format)));
}

// Plays a person who fills the Import dialog and presses OK; the format is the one the
// dialog found in the file.
void QueueImport(const QString &path, const QString &password, ImportTarget target,
                 const QString &keyFile = QString())
{
    // The script runs only when the dialog opens, after this function has returned. It therefore
    // captures copies; references to the parameters would dangle by then.
    ModalDialog::QueueScript([=](ModalDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("importFile"))->setText(path);
        dialog.findChild<QLineEdit *>(QStringLiteral("importPassword"))->setText(password);
        dialog.findChild<QLineEdit *>(QStringLiteral("importKeyFile"))->setText(keyFile);
        const QString button = target == ImportTarget::OpenSafe
                                   ? QStringLiteral("importIntoOpenSafe")
                                   : QStringLiteral("importIntoNewSafe");
        dialog.findChild<QRadioButton *>(button)->setChecked(true);
        dialog.accept();
    });
}

// One password goes into both password fields, so the two cannot differ. The plaintext tests pass
// an empty one.
void QueueExport(const QString &path, ForeignFormat format, const QString &password)
{
    ModalDialog::QueueScript([=](ModalDialog &dialog) {
        SetFormat(dialog.findChild<QComboBox *>(QStringLiteral("exportFormat")), format);
        dialog.findChild<QLineEdit *>(QStringLiteral("exportFile"))->setText(path);
        dialog.findChild<QLineEdit *>(QStringLiteral("exportPassword"))->setText(password);
        dialog.findChild<QLineEdit *>(QStringLiteral("exportRepeatPassword"))->setText(password);
        dialog.accept();
    });
}

// Lets the import's thread finish and what it read land, as the window's event loop does;
// a wrong password may start the next read.
void WaitForImport(const AppState &state)
{
    // The state is asked anew after each Finished, so a read that was started while handling the
    // last one is waited for as well. A null imports means there is nothing to wait for.
    while (state.imports && state.imports->IsRunning()) {
        QSignalSpy finished(state.imports, &ImportReader::Finished);
        // On a timeout QVERIFY returns from this helper only: the failure is recorded, but the
        // calling test goes on with its next line.
        QVERIFY(finished.wait(60000));
    }
}

// Returns bare names, folders included and hidden entries left out. QDir sorts them by name by
// default, so a list taken before an action equals one taken after it exactly when no listed entry
// came or went.
QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// QtTest runs the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once per row, with init and cleanup around each run.
// QObject must stay the first base class, as moc requires.
class ImportExportTest : public QObject, public SafeWindowTest
{
    Q_OBJECT

private slots:
    void init() { InitProgram(); }
    void cleanup()
    {
        CleanupProgram();
        for (const QString &name : FilesIn(m_dir.path()))
            QDir(m_dir.filePath(name)).removeRecursively();
    }

    void findsTheFormatInTheFile_data();
    void findsTheFormatInTheFile();
    void importsADatabaseIntoANewSafe();
    void importsIntoTheOpenSafeAsOneStep_data();
    void importsIntoTheOpenSafeAsOneStep();
    void cancellingLeavesEverythingAsItWas_data();
    void cancellingLeavesEverythingAsItWas();
    void exportsADatabaseKeePassXcOpens();
    void plaintextExportsWarnFirst_data();
    void plaintextExportsWarnFirst();
    void startPageOffersImport();
    void readsTheFileWhileTheWindowGoesOn();
    void aSafeGoneWhileReadingGetsNothing_data();
    void aSafeGoneWhileReadingGetsNothing();
};

// Each row pairs the raw bytes of a file with the format the dialog should find in them.
void ImportExportTest::findsTheFormatInTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::newRow("KeePass database")
        << FileBytes(Fixture("kdbx3-aeskdf-aes.kdbx")) << int(ForeignFormat::Kdbx);
    QTest::newRow("KeePass XML") << FileBytes(Fixture("rich.xml"))
                                 << int(ForeignFormat::KeePassXml);
    QTest::newRow("Bitwarden JSON")
        << QByteArray("{\"encrypted\": false, \"items\": []}") << int(ForeignFormat::BitwardenJson);
    // The escape \xBF ends at the n of name because n is no hex digit. A header starting with a
    // letter from a to f would be drawn into the escape and need a split literal.
    QTest::newRow("Chrome CSV, byte-order mark")
        << QByteArray("\xEF\xBB\xBFname,url,username,password\n") << int(ForeignFormat::ChromeCsv);
    QTest::newRow("KeePassXC CSV")
        << QByteArray("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\","
                      "\"Icon\",\"Last Modified\",\"Created\"\n")
        << int(ForeignFormat::KeePassXcCsv);
}

void ImportExportTest::findsTheFormatInTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    // The name has no extension, so only the content can give the format away.
    const QString path = m_dir.filePath(QStringLiteral("export"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes the bytes to disk before the dialog looks at the file.
    file.close();
    int shown = -1;
    FileDialog::QueueFileName(path);
    ModalDialog::QueueScript([&shown](ModalDialog &dialog) {
        // The format box starts elsewhere, then follows the file the Browse button chose.
        auto *box = dialog.findChild<QComboBox *>(QStringLiteral("importFormat"));
        // No row expects LastPassCsv, so a box that did not follow the file would fail in every
        // row.
        SetFormat(box, ForeignFormat::LastPassCsv);
        dialog.findChild<QPushButton *>(QStringLiteral("browse_importFile"))->click();
        shown = box->currentData().toInt();
        dialog.reject();
    });
    // The dialog runs without the program's window. The script ends it with reject, hence the
    // Rejected result below. Capturing shown by reference works here because exec returns before
    // shown goes out of scope.
    ImportDialog dialog(nullptr);
    QCOMPARE(dialog.exec(), QDialog::Rejected);
    QCOMPARE(shown, format);
}

void ImportExportTest::importsADatabaseIntoANewSafe()
{
    m_program.Start();
    const QString safe = SafePath(QStringLiteral("moved.cfl"));
    // The answers follow the order in which the import asks: its own dialog, the summary, the new
    // safe's file name, then the new password. The cancelling test breaks off at these same
    // points.
    QueueImport(Fixture(QStringLiteral("rich.kdbx")), QStringLiteral("pw"), ImportTarget::NewSafe);
    MessageBox::QueueAnswer(MessageBox::Answer::Yes); // the summary
    FileDialog::QueueFileName(safe);
    QueueNewPassword(kNewPassword);
    m_program.window->Dispatch(CommandId::Import);
    WaitForImport(State());

    const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
    // Only the summary appears. An import into the open safe shows a second message, the merge
    // report.
    QCOMPARE(shown.size(), 1);
    // The summary comes before anything is written, with what was left out.
    QVERIFY2(shown.first().text.contains(QStringLiteral("Nothing is written yet"))
                 && shown.first().text.contains(QStringLiteral("the Recycle Bin")),
             qPrintable(shown.first().text));
    QVERIFY(State().session.IsOpen());
    QCOMPARE(State().session.Path(), safe);
    QCOMPARE(State().session.Format(), SafeFormat::Strong);
    // The new safe was already written during the import, so nothing is left to save.
    QVERIFY(!State().session.IsChanged());
    // The file holds the cards: it opens again under the new password.
    const OpenResult read = OpenSafeFile(safe, kNewPassword);
    QCOMPARE(read.error, OpenError::None);
    const QString xml = read.document.XmlText();
    // The ä checks that text beyond ASCII survives the whole way from the database through the
    // cards to the saved file and back.
    QVERIFY2(xml.contains(QStringLiteral("new-pässword")) && xml.contains(QStringLiteral("Router"))
                 && !xml.contains(QStringLiteral("Thrown away")),
             qPrintable(xml));
    // The attachment lies beside the safe, in a folder named after the database.
    const QString attachment
        = m_dir.filePath(QStringLiteral("rich attachments/Example \"Shop\" - notes.txt"));
    QCOMPARE(FileBytes(attachment), FileBytes(Fixture(QStringLiteral("attachment.txt"))));
}

void ImportExportTest::importsIntoTheOpenSafeAsOneStep_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QString>("added"); // a piece of the merge report
    QTest::addColumn<QString>("text");  // a text the merged safe holds
    QTest::newRow("password only") << "kdbx4-argon2id-chacha20.kdbx" << QString()
                                   << "added: Banking" << QStringLiteral("bänk €");
    // This row needs both the password and the key file to open the database. Its report piece
    // matches any addition, so the text "keyed" is what identifies the imported card.
    QTest::newRow("password and key file") << "keyfile-xml2.kdbx"
                                           << "key-xml2.keyx"
                                           << "added: " << QStringLiteral("keyed");
}

void ImportExportTest::importsIntoTheOpenSafeAsOneStep()
{
    QFETCH(QString, database);
    QFETCH(QString, keyFile);
    QFETCH(QString, added);
    QFETCH(QString, text);
    QVERIFY(StartOnSafe(kOpened, kSafePassword));
    const QString before = State().session.Document().XmlText();
    const QByteArray fileBefore = FileBytes(SafePath());
    // An empty key file name is passed on as empty. Through Fixture it would turn into the path of
    // the fixture folder.
    QueueImport(Fixture(database), QStringLiteral("pw"), ImportTarget::OpenSafe,
                keyFile.isEmpty() ? QString() : Fixture(keyFile));
    MessageBox::QueueAnswer(MessageBox::Answer::Yes);
    m_program.window->Dispatch(CommandId::Import);
    WaitForImport(State());

    const QStringList shown = ShownTexts();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(1).contains(added), qPrintable(shown.at(1)));
    const QString merged = State().session.Document().XmlText();
    // The merged text must hold both sides: the imported text and k0 from the safe that was open.
    QVERIFY(merged.contains(text) && merged.contains(QStringLiteral("k0")));
    QVERIFY(State().session.IsChanged());
    // Nothing is written until the user saves.
    QCOMPARE(FileBytes(SafePath()), fileBefore);
    // A single Undo has to restore the exact earlier text and the unchanged state. If the import
    // were recorded as several steps, the text would still differ here.
    QVERIFY(State().session.Undo());
    QCOMPARE(State().session.Document().XmlText(), before);
    QVERIFY(!State().session.IsChanged());
}

void ImportExportTest::cancellingLeavesEverythingAsItWas_data()
{
    // The step numbers only select a branch in the test; the rows need not come in their order.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("target");
    // 0 the Import dialog, 1 a wrong password then the dialog again, 2 No to the summary,
    // 3 the new safe's name, 4 the new safe's password, 5 a folder named as the file then
    // the dialog again.
    QTest::newRow("the Import dialog") << 0 << int(ImportTarget::OpenSafe);
    QTest::newRow("a folder as the file") << 5 << int(ImportTarget::NewSafe);
    QTest::newRow("after a wrong password") << 1 << int(ImportTarget::OpenSafe);
    QTest::newRow("the summary, into the open safe") << 2 << int(ImportTarget::OpenSafe);
    QTest::newRow("the summary, into a new safe") << 2 << int(ImportTarget::NewSafe);
    QTest::newRow("the new safe's name") << 3 << int(ImportTarget::NewSafe);
    QTest::newRow("the new safe's password") << 4 << int(ImportTarget::NewSafe);
}

void ImportExportTest::cancellingLeavesEverythingAsItWas()
{
    QFETCH(int, step);
    QFETCH(int, target);
    QVERIFY(StartOnSafe(kOpened, kSafePassword));
    const QString before = State().session.Document().XmlText();
    // Taken after the safe was created, so the list includes the safe's own file, and anything the
    // cancelled import left behind would show up as a difference.
    const QStringList files = FilesIn(m_dir.path());
    const QString database = Fixture(QStringLiteral("rich.kdbx"));
    if (step == 0) {
        QueueCancel();
    } else if (step == 5) {
        // The folder is refused and the dialog comes back, so a second script is needed to cancel
        // it. The wrong password below works the same way.
        QueueImport(m_dir.path(), QString(), ImportTarget(target));
        QueueCancel();
    } else if (step == 1) {
        QueueImport(database, QStringLiteral("not it"), ImportTarget(target));
        QueueCancel();
    } else {
        QueueImport(database, QStringLiteral("pw"), ImportTarget(target));
        // Step 2 stops here with No; steps 3 and 4 must answer Yes to get past the summary.
        MessageBox::QueueAnswer(step == 2 ? MessageBox::Answer::No : MessageBox::Answer::Yes);
        // An empty name is what a cancelled file dialog returns. In step 2 the name queued here is
        // not asked for, which is why the test ends by resetting the file dialog's queue.
        FileDialog::QueueFileName(step == 3 ? QString() : SafePath(QStringLiteral("new.cfl")));
        if (step == 4)
            QueueCancel();
    }
    m_program.window->Dispatch(CommandId::Import);
    WaitForImport(State());
    if (step == 1)
        QVERIFY(ShownTexts().join(u'\n').contains(QStringLiteral("wrong password or key file")));
    if (step == 5)
        QCOMPARE(ShownTexts(), QStringList{Texts::kImportFileUnreadable + u'\n' + m_dir.path()
                                           + u'\n' + Texts::kNotAFile});
    // The open safe must stay in place even when the import was meant for a new one.
    QCOMPARE(State().session.Path(), SafePath());
    QCOMPARE(State().session.Document().XmlText(), before);
    QVERIFY(!State().session.IsChanged());
    // Equal text is not enough: a merge that was made and taken back could still leave an undo
    // step.
    QVERIFY(!State().session.History().CanUndo());
    QCOMPARE(FilesIn(m_dir.path()), files);
    FileDialog::Reset();
}

void ImportExportTest::exportsADatabaseKeePassXcOpens()
{
    // Searches the PATH and returns an empty string when the program is not found; the test is
    // then skipped, not failed.
    const QString keePassXc = QStandardPaths::findExecutable(QStringLiteral("keepassxc-cli"));
    if (keePassXc.isEmpty())
        QSKIP("keepassxc-cli is not installed (tools/install-dependencies installs it)");
    QVERIFY(StartOnSafe(kOpened, kSafePassword));
    const QString kdbx = SafePath(QStringLiteral("out.kdbx"));
    QueueExport(kdbx, ForeignFormat::Kdbx, QStringLiteral("kp"));
    m_program.window->Dispatch(CommandId::Export);
    // A KeePass database is encrypted: no warning is asked.
    QCOMPARE(ShownTexts(), QStringList());
    // The mask drops Qt's separate owner bits (0x7000) and keeps those for user, group and others.
    // Read and write for the user make 0x0600, so a file that group or others could read would
    // give, for example, 0x0644 and fail.
    QCOMPARE(QFile::permissions(kdbx) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    // Runs one command of the tool with the database password on its standard input. Closing the
    // channel gives the tool an end of input, so it cannot wait for more. Only standard output is
    // returned, so an error shows up as text that does not match.
    const auto keePass = [&keePassXc](const QStringList &arguments) {
        QProcess process;
        process.start(keePassXc, arguments);
        process.write("kp\n");
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // The category has become a group and the card an entry in it, which the recursive listing
    // indents by two spaces.
    QCOMPARE(keePass({"ls", "-q", "-R", kdbx}), QStringLiteral("Home/\n  Wifi\n"));
    // Key is no standard KeePass field, so it is asked for by name as an attribute; -s prints the
    // value even if it is protected.
    QCOMPARE(keePass({"show", "-q", "-s", "-a", "Key", kdbx, "Home/Wifi"}), QStringLiteral("k0\n"));
    QVERIFY(!State().session.IsChanged());
}

void ImportExportTest::plaintextExportsWarnFirst_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QByteArray>("expected"); // a piece of the file written
    // The expected piece shows that the category Home is written as a group below Root.
    QTest::newRow("KeePassXC CSV")
        << int(ForeignFormat::KeePassXcCsv) << true << QByteArray("\"Root/Home\",\"Wifi\"");
    QTest::newRow("Bitwarden JSON")
        << int(ForeignFormat::BitwardenJson) << true << QByteArray("\"name\": \"Wifi\"");
    QTest::newRow("a safe's XML") << int(ForeignFormat::SafeXml) << true
                                  << QByteArray("<Value Name=\"Key\">k0</Value>");
    // Nothing is expected in the file here, because the test returns once it has seen that no file
    // exists.
    QTest::newRow("the warning refused")
        << int(ForeignFormat::KeePassXcCsv) << false << QByteArray();
}

void ImportExportTest::plaintextExportsWarnFirst()
{
    QFETCH(int, format);
    QFETCH(bool, agree);
    QFETCH(QByteArray, expected);
    QVERIFY(StartOnSafe(kOpened, kSafePassword));
    const QString path = SafePath(QStringLiteral("plain.txt"));
    QueueExport(path, ForeignFormat(format), QString());
    MessageBox::QueueAnswer(agree ? MessageBox::Answer::Yes : MessageBox::Answer::No);
    m_program.window->Dispatch(CommandId::Export);
    const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, Texts::kPlaintextExportWarning.arg(path));
    // Pressing Enter without reading the warning must not write the passwords out in the clear.
    QCOMPARE(shown.first().defaultAnswer, MessageBox::Answer::No);
    QCOMPARE(QFile::exists(path), agree);
    if (!agree)
        return;
    QVERIFY2(FileBytes(path).contains(expected), FileBytes(path).constData());
    QCOMPARE(QFile::permissions(path) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
}

void ImportExportTest::startPageOffersImport()
{
    m_program.Start();
    auto *button = m_program.window->findChild<QPushButton *>(QStringLiteral("importSafeButton"));
    // isVisibleTo asks whether the button would show if the window did, so the window itself need
    // not be on screen.
    QVERIFY(button && button->isVisibleTo(m_program.window.get()));
    QueueCancel();
    button->click();
    // The queued cancel has been used up, which proves that the click opened a dialog.
    QCOMPARE(ModalDialog::QueuedScripts(), 0);
}

void ImportExportTest::readsTheFileWhileTheWindowGoesOn()
{
    QVERIFY(StartOnSafe(kOpened, kSafePassword));
    QueueImport(Fixture(QStringLiteral("kdbx4-argon2id-chacha20.kdbx")), QStringLiteral("pw"),
                ImportTarget::OpenSafe);
    MessageBox::QueueAnswer(MessageBox::Answer::Yes);
    m_program.window->Dispatch(CommandId::Import);
    // The key is derived on the import's own thread: the window says so and takes no
    // second import meanwhile.
    QVERIFY(State().imports->IsRunning());
    const QAction *import = Window().Commands().Action(CommandId::Import);
    QVERIFY(!import->isEnabled());
    QCOMPARE(Window().statusBar()->currentMessage(),
             Texts::kImportReadingStatus.arg("kdbx4-argon2id-chacha20.kdbx"));
    // Dispatch is called directly, past the disabled menu action, so the command itself has to
    // turn the second import down.
    m_program.window->Dispatch(CommandId::Import);
    QCOMPARE(ModalDialog::QueuedScripts(), 0);
    WaitForImport(State());

    QVERIFY(import->isEnabled());
    const QStringList shown = ShownTexts();
    QCOMPARE(shown.size(), 2); // the summary, then what the merge did
    QVERIFY(State().session.Document().XmlText().contains(QStringLiteral("bänk €")));
    // One step, made once.
    QVERIFY(State().session.Undo());
    // Had the second dispatch led to another merge, a further step would still be left here.
    QVERIFY(!State().session.History().CanUndo());
}

void ImportExportTest::aSafeGoneWhileReadingGetsNothing_data()
{
    QTest::addColumn<int>("how"); // 0 the safe closed, 1 the safe locked, 2 the window closed
    QTest::newRow("the safe closed") << 0;
    QTest::newRow("the safe locked") << 1;
    QTest::newRow("the window closed") << 2;
}

void ImportExportTest::aSafeGoneWhileReadingGetsNothing()
{
    QFETCH(int, how);
    QVERIFY(StartOnSafe(kOpened, kSafePassword));
    const QByteArray fileBefore = FileBytes(SafePath());
    const QStringList files = FilesIn(m_dir.path());
    // No answer is queued for the summary, since none may appear once the safe is gone.
    QueueImport(Fixture(QStringLiteral("rich.kdbx")), QStringLiteral("pw"), ImportTarget::OpenSafe);
    m_program.window->Dispatch(CommandId::Import);
    QVERIFY(State().imports->IsRunning());
    // Each way takes the target from under the running read; the wait below then lets the result
    // arrive with nowhere to go.
    if (how == 0)
        State().session.Close();
    else if (how == 1)
        m_program.window->Dispatch(CommandId::LockSafe);
    else
        m_program.Stop();
    WaitForImport(State());

    // No summary and no merge: the cards were for a safe that is no longer there.
    const QStringList shown = ShownTexts();
    // With the window closed not even the notice appears; after closing or locking the safe, the
    // user is told once that the target is gone.
    if (how == 2)
        QVERIFY(shown.isEmpty());
    else
        QCOMPARE(shown, QStringList{Texts::kImportTargetGone.arg("rich.kdbx")});
    QCOMPARE(FileBytes(SafePath()), fileBefore);
    QCOMPARE(FilesIn(m_dir.path()), files); // no attachments written either
    // The late result must neither unlock the safe nor leave an undo step in it.
    if (how == 1) {
        QVERIFY(State().session.IsLocked());
        QVERIFY(!State().session.History().CanUndo());
    }
}

// The class with Q_OBJECT is defined in this source file, so its moc output is included here,
// after the full definition that it needs.
COFFREL_GUI_TEST_MAIN(ImportExportTest)
#include "tst_ImportExport.moc"
