/*
 * Checks how SafeStore reads, locks, merges and rewrites a safe on a real file system while a
 * second writer gets in its way. The merge tests write a starting file, open it in a store, let a
 * foreign version arrive, either directly or from a hook inside the store's own save, and then
 * compare the result code, the file and what the store believes is on disk. The hooks in
 * FileReplacer and SafeStore are static state shared by the tests, so they have to be cleared
 * after each one. One temporary folder serves the whole run, so tests must choose file names that
 * do not collide.
 */
#include "session/SafeStore.h"
#include "storage/FileReplacer.h"
#include "storage/SafeFile.h"
#include "storage/SafeFileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("secret");

// Wraps the cards in a wallet with a single category, so two texts built here differ in nothing
// but their cards.
QString Safe(const QString &cards)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">")
           + cards + QStringLiteral("</Category></Cards></Wallet>");
}

// The two-argument arg() fills both places in one pass, so a "%1" inside a name is not replaced
// again. Nothing is escaped: names and passwords given here must hold no XML special characters.
QString Card(const QString &name, const QString &password)
{
    return QStringLiteral("<Card Name=\"%1\"><Value Name=\"Password\">%2</Value></Card>")
        .arg(name, password);
}

// A text that does not parse gives a warning and whatever document Parse left, not a test failure:
// QVERIFY returns without a value and so cannot be used in a function that returns one.
SafeDocument Parsed(const QString &text)
{
    SafeDocument document;
    if (SafeDocument::Parse(text, &document) != DomCode::Ok)
        qWarning("could not parse %s", qPrintable(text));
    return document;
}

// A strong key that derives at once, for tests of who keeps which key.
SafeKey QuickStrongKey(const QString &password)
{
    // Parameters are fresh on each call, so two keys made from the same password do not open each
    // other's files. The merge and reread tests depend on that.
    return *SafeKey::ForNewPassword(password, StrongParameters::Fresh(8, 1));
}

// Goes past any SafeStore, so to a store that has the path open the result is another program's
// version.
bool Write(const QString &path, const QString &text, const SafeKey &key)
{
    return SaveSafeFile(Parsed(text), path, key).Ok();
}

// A file that does not open gives a marker text. It is no XML, so it cannot equal an expected
// document, and the failed comparison shows the cause.
QString TextOf(const QString &path, const QString &password = kPassword)
{
    const OpenResult opened = OpenSafeFile(path, password);
    return opened.Ok() ? opened.document.XmlText() : QStringLiteral("(does not open)");
}

// Writes `text` as another program would, just before the store's next replace: renamed
// in without the lock, as a sync tool does.
void WriteJustBeforeReplace(const QString &text, const SafeKey &key)
{
    // Captured by value, because the hook runs after this function has returned and its parameters
    // are gone.
    FileReplacer::SetBeforeReplace([text, key](const QString &path) {
        // Copied first: clearing the hook releases this lambda and what it holds.
        const QString written = text;
        const SafeKey under = key;
        const QString file = path;
        // Cleared before the write, so that the hook cannot be entered again from inside it. It
        // also makes the intrusion happen once: if the store tries again, it meets no second
        // foreign version.
        FileReplacer::SetBeforeReplace({});
        QVERIFY(Write(file, written, under));
    });
}

} // namespace

// Qt Test runs a _data function once, before the rows of its test, and init and cleanup around
// each row. Files made in a _data function are therefore shared by the rows.
class TestSafeStore : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_folder.isValid()); }
    // Runs even when a failed check has ended the test early. The hook in
    // rereadDerivesWithoutTheLock refers to that function's local variables, so it must be gone
    // before another store can call it.
    void cleanup()
    {
        FileReplacer::SetBeforeReplace({});
        SafeStore::SetWhileUnlocked({});
    }
    void whatIsNoSafeIsRefusedAtOnce_data();
    void whatIsNoSafeIsRefusedAtOnce();
    void writerBetweenCompareAndReplaceLosesNothing_data();
    void writerBetweenCompareAndReplaceLosesNothing();
    void oneSafeHasOneLock_data();
    void oneSafeHasOneLock();
    void mergeKeepsTheKeyOfTheSideThatChangedIt_data();
    void mergeKeepsTheKeyOfTheSideThatChangedIt();
    void rereadDerivesWithoutTheLock_data();
    void rereadDerivesWithoutTheLock();

private:
    // Lives as long as the test object, so files stay from one row and one test to the next.
    QTemporaryDir m_folder;
};

void TestSafeStore::whatIsNoSafeIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");

    const QString fifo = m_folder.filePath(QStringLiteral("pipe.cfl"));
    // mkfifo fails if the name already exists, so this function can run just once in a folder.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = m_folder.filePath(QStringLiteral("swapped.cfl"));
    // The name looks like that of a safe; only the file the link leads to shows that it is a
    // device.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
    const QString sparse = m_folder.filePath(QStringLiteral("sparse.cfl"));
    QFile large(sparse);
    // 600 * 1024 * 1024 gives a size of 629,145,600 bytes. Nothing is written, so where the file
    // system supports holes the file takes up hardly any disk space.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(qint64(600) * 1024 * 1024));
    const int cannotOpen = static_cast<int>(StoreError::CannotOpen);
    const QString invalid = QStringLiteral("not a regular file");
    QTest::newRow("a pipe without a writer") << fifo << cannotOpen << invalid;
    QTest::newRow("a device") << QStringLiteral("/dev/zero") << cannotOpen << invalid;
    QTest::newRow("a link swapped to a device") << link << cannotOpen << invalid;
    QTest::newRow("a folder") << m_folder.path() << cannotOpen << QStringLiteral("it is a folder");
    QTest::newRow("a sparse file over the bound")
        << sparse << static_cast<int>(StoreError::TooLarge) << QString();
}

// The check and the read must refuse alike. A caller may check first and read later, and the path
// can be swapped for something else in between, so the read cannot lean on an earlier check.
void TestSafeStore::whatIsNoSafeIsRefusedAtOnce()
{
    QFETCH(QString, path);
    QFETCH(int, error);
    QFETCH(QString, reason);
    // A pipe or a device that were read would block or never end, and fail the test by
    // its time limit.
    const StoreResult checked = SafeStore::CheckReadable(path);
    QCOMPARE(static_cast<int>(checked.error), error);
    QCOMPARE(checked.systemText, reason);
    SafeStore store;
    const StoreResult read = store.Read(path);
    QCOMPARE(static_cast<int>(read.error), error);
    QCOMPARE(read.systemText, reason);
    // Nothing of a refused file may stay behind as the version the store knows.
    QVERIFY(store.DiskBytes().isEmpty());
}

// Two cases in two formats give four rows. The file starts with Mail=m0 and ours sets m1. If
// theirs keeps m0 and adds Shop, the result is m1 plus Shop; if theirs sets m9, both sides changed
// one value and no merge is possible.
void TestSafeStore::writerBetweenCompareAndReplaceLosesNothing_data()
{
    QTest::addColumn<bool>("strong");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("result");

    const QString merged = Safe(Card("Mail", "m1") + Card("Shop", "s"));
    const QString conflicting = Safe(Card("Mail", "m9"));
    for (const bool strong : {false, true}) {
        const char *format = strong ? "strong" : "legacy";
        QTest::addRow("%s: another card: merged", format)
            << strong << Safe(Card("Mail", "m0") + Card("Shop", "s")) << 0 << merged;
        // Their version is put back: it is the one on disk, and ours is not written.
        QTest::addRow("%s: the same value: theirs stays", format)
            << strong << conflicting << static_cast<int>(StoreError::ChangedConflicts)
            << conflicting;
    }
}

// The hook runs just before the replace, so a comparison with the disk made earlier in Save cannot
// have seen the foreign version. The save must still notice it, and either merge it or leave it in
// the file.
void TestSafeStore::writerBetweenCompareAndReplaceLosesNothing()
{
    QFETCH(bool, strong);
    QFETCH(QString, meanwhile);
    QFETCH(int, error);
    QFETCH(QString, result);

    // The row's tag becomes the file name, which gives each row its own file. Tags must therefore
    // be unique and hold no slash.
    const QString path = m_folder.filePath(QStringLiteral("%1.cfl").arg(QTest::currentDataTag()));
    const SafeKey key = strong ? QuickStrongKey(kPassword) : SafeKey::Legacy(kPassword);
    QVERIFY(Write(path, Safe(Card("Mail", "m0")), key));
    SafeStore store;
    QVERIFY(store.Open(path, kPassword).result.Ok());
    // Written under the file's own key, so the store can open it with the key in hand and only the
    // contents are in question.
    WriteJustBeforeReplace(meanwhile, key);

    const StoreSaved saved = store.Save(Parsed(Safe(Card("Mail", "m1"))));
    QCOMPARE(static_cast<int>(saved.result.error), error);
    QCOMPARE(saved.merged, error == 0);
    QCOMPARE(TextOf(path), Parsed(result).XmlText());
    if (error == 0) {
        // The store knows what it wrote, and the caller gets the merged document.
        QCOMPARE(saved.document.XmlText(), Parsed(result).XmlText());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(store.DiskBytes(), file.readAll());
    }
}

// The first three rows name one file by different paths, the last another file. A lock derived
// from the path as typed would pass the first row but miss the hard link, whose folder and name
// both differ.
void TestSafeStore::oneSafeHasOneLock_data()
{
    QTest::addColumn<QString>("second"); // the path a second writer locks
    QTest::addColumn<bool>("busy");

    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("b")));
    const QString safe = m_folder.filePath(QStringLiteral("a/lock.cfl"));
    QVERIFY(Write(safe, Safe(Card("Mail", "m0")), SafeKey::Legacy(kPassword)));
    const QString link = m_folder.filePath(QStringLiteral("b/link.cfl"));
    // Linked after the safe is written: a write renames a new file into place, and a link made
    // earlier would still lead to the old one.
    QVERIFY(QFile::exists(link)
            || ::link(QFile::encodeName(safe).constData(), QFile::encodeName(link).constData())
                   == 0);
    const QString other = m_folder.filePath(QStringLiteral("b/other.cfl"));
    QVERIFY(Write(other, Safe(Card("Mail", "m0")), SafeKey::Legacy(kPassword)));
    QTest::newRow("the same safe") << safe << true;
    // The path resolves only because folder b exists; the system walks through it before going
    // back up.
    QTest::newRow("another spelling of it")
        << m_folder.filePath(QStringLiteral("b/../a/lock.cfl")) << true;
    QTest::newRow("a hard link of it in another folder") << link << true;
    QTest::newRow("another safe in another folder") << other << false;
}

void TestSafeStore::oneSafeHasOneLock()
{
    QFETCH(QString, second);
    QFETCH(bool, busy);
    const SafeFileLock held = SafeFileLock::Take(m_folder.filePath(QStringLiteral("a/lock.cfl")));
    QVERIFY(held.Held());
    // A timeout of zero asks for an answer at once instead of waiting for the first lock. Both
    // locks are taken in one process, so a second Take must be refused there too, not just between
    // programs.
    const SafeFileLock taken = SafeFileLock::Take(second, std::chrono::milliseconds(0));
    QCOMPARE(taken.Error(), busy ? LockError::Busy : LockError::None);
}

// The edits are the same in each row and never conflict: ours changes Mail from m0 to m1, theirs
// adds Shop. Only the keys decide whether the save succeeds.
void TestSafeStore::mergeKeepsTheKeyOfTheSideThatChangedIt_data()
{
    QTest::addColumn<QString>("theirsKey"); // "same", "strong", "strong, other password"
    QTest::addColumn<bool>("oursRekeyed");  // ours changes to a strong key of its own
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("openedWith"); // the password the result opens with
    QTest::addColumn<bool>("strongResult");

    QTest::newRow("they converted to strong: strong stays")
        << "strong" << false << 0 << kPassword << true;
    QTest::newRow("we converted, they only edited: ours")
        << "same" << true << 0 << kPassword << true;
    QTest::newRow("both converted: nothing written")
        << "strong" << true << static_cast<int>(StoreError::ChangedKeyBothSides) << kPassword
        << true;
    // Their file stays as it is, so it opens with their password "new" and not with the one the
    // store holds.
    QTest::newRow("they set another password: nothing written")
        << "strong, other password" << false << static_cast<int>(StoreError::ChangedOtherPassword)
        << QStringLiteral("new") << true;
}

void TestSafeStore::mergeKeepsTheKeyOfTheSideThatChangedIt()
{
    QFETCH(QString, theirsKey);
    QFETCH(bool, oursRekeyed);
    QFETCH(int, error);
    QFETCH(QString, openedWith);
    QFETCH(bool, strongResult);

    const QString path = m_folder.filePath(QStringLiteral("%1.cfl").arg(QTest::currentDataTag()));
    QVERIFY(Write(path, Safe(Card("Mail", "m0")), SafeKey::Legacy(kPassword)));
    SafeStore store;
    QVERIFY(store.Open(path, kPassword).result.Ok());
    const SafeKey theirs = theirsKey == QLatin1String("same")     ? SafeKey::Legacy(kPassword)
                           : theirsKey == QLatin1String("strong") ? QuickStrongKey(kPassword)
                                                                  : QuickStrongKey("new");
    QVERIFY(Write(path, Safe(Card("Mail", "m0") + Card("Shop", "s")), theirs));
    // Taken after their write and before our save: in the rows that expect an error, the file must
    // still hold exactly these bytes.
    const QByteArray before = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    const SafeDocument ours = Parsed(Safe(Card("Mail", "m1")));
    // This key gets parameters of its own. Where both sides convert, the two strong keys differ
    // although the password is the same, and neither side can be preferred.
    const StoreSaved saved
        = oursRekeyed ? store.Rekey(ours, QuickStrongKey(kPassword), kPassword) : store.Save(ours);
    QCOMPARE(static_cast<int>(saved.result.error), error);
    const OpenResult opened = OpenSafeFile(path, openedWith);
    QVERIFY(opened.Ok());
    QCOMPARE(opened.key.IsStrong(), strongResult);
    if (error != 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        return;
    }
    QCOMPARE(opened.document.XmlText(),
             Parsed(Safe(Card("Mail", "m1") + Card("Shop", "s"))).XmlText());
    QCOMPARE(saved.keyFrom, oursRekeyed ? KeySide::Ours : KeySide::Theirs);
    // The store opened the file in the legacy format, so it must have taken over the winning key's
    // format, even where that key is theirs.
    QCOMPARE(store.Format(), SafeFormat::Strong);
}

// The macro needs only the class declaration, so the definitions of further slots can follow it.
QTEST_GUILESS_MAIN(TestSafeStore)
void TestSafeStore::rereadDerivesWithoutTheLock_data()
{
    QTest::addColumn<bool>("writerMeanwhile"); // another version comes while deriving
    QTest::addColumn<int>("derivations");
    QTest::addColumn<QString>("expected");
    // One version, one derivation. If s2 arrives while s1 is being derived, that work is out of
    // date and s2, under fresh parameters, needs a second one.
    QTest::newRow("no writer meanwhile") << false << 1 << Safe(Card("Shop", "s1"));
    QTest::newRow("a writer meanwhile: its version is derived too")
        << true << 2 << Safe(Card("Shop", "s2"));
}

// The tool holds the lock from its read to its write; a version written since under a key
// it does not hold is derived with the lock let go, so other writers need not wait.
void TestSafeStore::rereadDerivesWithoutTheLock()
{
    QFETCH(bool, writerMeanwhile);
    QFETCH(int, derivations);
    QFETCH(QString, expected);

    const QString path = m_folder.filePath(QStringLiteral("reread-%1.cfl").arg(derivations));
    QVERIFY(Write(path, Safe(Card("Mail", "m")), QuickStrongKey(kPassword)));
    SafeStore store;
    const StoreOpened opened = store.Open(path, kPassword);
    QVERIFY(opened.result.Ok());
    // Same password, fresh parameters: the key in hand does not open it.
    QVERIFY(Write(path, Safe(Card("Shop", "s1")), QuickStrongKey(kPassword)));
    int unlocked = 0;
    bool lockFree = true;
    // Called while the store has let the lock go, so the number of calls counts the derivations.
    SafeStore::SetWhileUnlocked([&](const QString &locked) {
        ++unlocked;
        // The lock taken here is a temporary and is released at the end of this statement, so the
        // store can take it again. Once one attempt has failed, lockFree stays false.
        lockFree = lockFree && SafeFileLock::Take(locked, std::chrono::milliseconds(0)).Held();
        // Only the first call writes. A new version on each call would make the store derive again
        // every time.
        if (writerMeanwhile && unlocked == 1)
            QVERIFY(Write(locked, Safe(Card("Shop", "s2")), QuickStrongKey(kPassword)));
    });

    const StoreOpened now = store.HoldLockAndReread(opened.document);
    QVERIFY(now.result.Ok());
    QCOMPARE(now.document.XmlText(), Parsed(expected).XmlText());
    QCOMPARE(unlocked, derivations);
    QVERIFY(lockFree);
    // The store has taken the lock again before returning, so a second writer is refused at once.
    QCOMPARE(SafeFileLock::Take(path, std::chrono::milliseconds(0)).Error(), LockError::Busy);
    // The version taken is the one a save compares with: it writes without a merge.
    const StoreSaved saved = store.Save(Parsed(Safe(Card("Shop", "s3"))));
    QVERIFY(saved.result.Ok());
    QVERIFY(!saved.merged);
    QCOMPARE(TextOf(path), Parsed(Safe(Card("Shop", "s3"))).XmlText());
}

#include "tst_SafeStore.moc"
