/*
 * Runs a SafeSession against a file that a second writer changes behind its back, and checks what
 * the session tells and how it takes the changes in. WriteSafe plays the other program by writing
 * straight to the path. The session learns of it through its watcher, whose signal needs a running
 * event loop and is awaited with QSignalSpy, or through calls such as a checked Save,
 * ReadDiskVersion followed by MergeDiskVersion, or Reload. Two flags are followed throughout:
 * FileReplacedOnDisk tells that the disk holds a version not yet taken in, IsChanged that the
 * session holds something not yet saved.
 */
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "session/SafeSession.h"
#include "storage/SafeFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPassword = QStringLiteral("Zebra-Pass-71");

QString Safe(const QString &categories)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards>") + categories
           + QStringLiteral("</Cards></Wallet>");
}

QString Category(const QString &name)
{
    return QStringLiteral("<Category Name=\"%1\" Descr=\"\"/>").arg(name);
}

// Sends the expected text through the same parser and writer as the session's document, so that a
// comparison does not depend on spelling such as self-closing tags. Text that does not parse comes
// back as it is and shows up in the failed comparison.
QString Normalized(const QString &xml)
{
    SafeDocument document;
    return SafeDocument::Parse(xml, &document) == DomCode::Ok ? document.XmlText() : xml;
}

// Another password than the session's makes a file that the session can see but not open.
bool WriteSafe(const QString &path, const QString &xml, const QString &password = kPassword)
{
    SafeDocument document;
    return SafeDocument::Parse(xml, &document) == DomCode::Ok
           && SaveSafeFile(document, path, SafeKey::Legacy(password)).Ok();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Changes the tree directly, which the session does not notice by itself, so MarkChanged has to
// follow. A failed QVERIFY returns from this helper only; the calling test goes on.
void AddCategory(SafeSession &session, const QString &name)
{
    NodeHandle cards = CardsElement(session.Document());
    QVERIFY(!cards.AppendChild(NewCategory(session.Document(), name, QString())).IsNull());
    session.MarkChanged();
}

} // namespace

// The session and its file on disk: which version it knows, what it tells when another
// program writes the file, and the merges that bring that program's changes in.
class SessionFileChangesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString SafePath() const { return m_dir.filePath(QStringLiteral("safe.cfl")); }

private Q_SLOTS:
    // Writes the file anew before each test, because the folder is shared and an earlier test may
    // have left another version or password there.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(WriteSafe(SafePath(), Safe(Category("A"))));
    }

    void anotherProgramsWriteIsToldOncePerVersion()
    {
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        QSignalSpy changed(&session, &SafeSession::FileChangedOnDisk);
        QVERIFY(WriteSafe(SafePath(), Safe(Category("A") + Category("B"))));
        QVERIFY(changed.wait(5000));
        QVERIFY(session.FileReplacedOnDisk());
        // The same version written again is no news; a third one is.
        QVERIFY(WriteSafe(SafePath(), Safe(Category("A") + Category("B"))));
        // Silence can only be shown by waiting: three settle periods without a signal count as
        // none.
        QVERIFY(!changed.wait(3 * SafeFileWatcher::kSettleMilliseconds));
        QVERIFY(WriteSafe(SafePath(), Safe(Category("C"))));
        QVERIFY(changed.wait(5000));
        // One signal for the version with A and B, one for the version with C, none for the
        // repeated write.
        QCOMPARE(changed.count(), 2);
    }

    // The session's own save changes the file as well, so the watcher must tell it from a foreign
    // write. That works only if the known disk bytes are brought up to date with each save.
    void ownSavesAreNoNews()
    {
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        QSignalSpy changed(&session, &SafeSession::FileChangedOnDisk);
        AddCategory(session, QStringLiteral("B"));
        QVERIFY(session.Save().Ok());
        QVERIFY(!changed.wait(3 * SafeFileWatcher::kSettleMilliseconds));
        QVERIFY(!session.FileReplacedOnDisk());
        QCOMPARE(session.DiskBytes(), FileBytes(SafePath()));
    }

    void checkedSaveLeavesAnotherProgramsFile()
    {
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        AddCategory(session, QStringLiteral("Mine"));
        QVERIFY(WriteSafe(SafePath(), Safe(Category("A") + Category("Theirs"))));
        const QByteArray theirs = FileBytes(SafePath());

        // With DiskUnchanged the save refuses a foreign version instead of merging it, and both
        // the file and the unsaved change stay as they were.
        const StoreResult refused = session.Save(SaveCheck::DiskUnchanged);
        QCOMPARE(refused.error, StoreError::ChangedOnDisk);
        QCOMPARE(FileBytes(SafePath()), theirs);
        QVERIFY(session.IsChanged());

        // Merged three-way from the version opened: both categories, nothing lost.
        const DiskVersion other = session.ReadDiskVersion();
        QVERIFY(other.result.Ok());
        QCOMPARE(other.bytes, theirs);
        QSignalSpy replaced(&session, &SafeSession::DocumentReplaced);
        // The base is A, ours A and Mine, theirs A and Theirs, so the result holds all three. The
        // merge also makes the version read the known one, which is why the checked save at the
        // end goes through.
        const SessionMerge merged = session.MergeDiskVersion(other);
        QVERIFY(merged.result.Ok());
        const MergeReport &report = merged.report;
        QCOMPARE(replaced.count(), 1);
        // Only the first line of the report is compared.
        QCOMPARE(report.Text().section(u'\n', 0, 0), QStringLiteral("added: Theirs/"));
        QCOMPARE(session.Document().XmlText(),
                 Normalized(Safe(Category("A") + Category("Theirs") + Category("Mine"))));
        // Still changed, because Mine is not in the file yet.
        QVERIFY(session.IsChanged());
        QVERIFY(!session.FileReplacedOnDisk());
        QVERIFY(session.Save(SaveCheck::DiskUnchanged).Ok());
    }

    void reloadTakesTheFileOrKeepsTheOpenCopy_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("same password") << kPassword << true;
        QTest::newRow("another password") << QStringLiteral("other") << false;
    }

    void reloadTakesTheFileOrKeepsTheOpenCopy()
    {
        QFETCH(QString, password);
        QFETCH(bool, reloaded);
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        const QString opened = session.Document().XmlText();
        QVERIFY(WriteSafe(SafePath(), Safe(Category("B")), password));
        QCOMPARE(session.Reload().Ok(), reloaded);
        QCOMPARE(session.Document().XmlText(), reloaded ? Normalized(Safe(Category("B"))) : opened);
        // After a failed reload the foreign version has still not been taken in, so the flag must
        // stay set. The open copy has no edits of its own in either row.
        QCOMPARE(session.FileReplacedOnDisk(), !reloaded);
        QVERIFY(!session.IsChanged());
    }

    void mergeOtherKeepsBoth()
    {
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        SafeDocument other;
        QCOMPARE(SafeDocument::Parse(Safe(Category("A") + Category("B")), &other), DomCode::Ok);
        // A is in both copies and gives no entry; the single entry is for B.
        QVERIFY(session.MergeOther(other).Entries().size() == 1);
        QVERIFY(session.IsChanged());
        QCOMPARE(session.Document().XmlText(), Normalized(Safe(Category("A") + Category("B"))));
        // The other copy is no version of this file: Save does not take it for one.
        QVERIFY(!session.FileReplacedOnDisk());
    }

    void mergesAreUndoneAsOneStep()
    {
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        const QString opened = session.Document().XmlText();
        const QString merged = Normalized(Safe(Category("A") + Category("B") + Category("C")));
        SafeDocument other;
        QCOMPARE(SafeDocument::Parse(merged, &other), DomCode::Ok);
        QVERIFY(!session.MergeOther(other).IsEmpty());

        // Both added categories, B and C, disappear with this one step.
        QVERIFY(session.Undo() != nullptr);
        QCOMPARE(session.Document().XmlText(), opened);
        QVERIFY(!session.IsChanged());
        QVERIFY(session.Redo() != nullptr);
        QCOMPARE(session.Document().XmlText(), merged);
        QVERIFY(session.IsChanged());

        // After the other program's version came in, no state of the history is that file:
        // undoing the merge still leaves something to save.
        QVERIFY(WriteSafe(SafePath(), Safe(Category("A") + Category("D"))));
        const DiskVersion disk = session.ReadDiskVersion();
        QVERIFY(disk.result.Ok());
        // The session now has A, B, C and D; the undo that follows takes away D alone.
        QVERIFY(!session.MergeDiskVersion(disk).report.IsEmpty());
        QVERIFY(session.Undo() != nullptr);
        QCOMPARE(session.Document().XmlText(), merged);
        QVERIFY(session.IsChanged());
    }
};

QTEST_GUILESS_MAIN(SessionFileChangesTest)
#include "tst_SessionFileChanges.moc"
