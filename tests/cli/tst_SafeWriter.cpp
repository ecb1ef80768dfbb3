/*
 * Saves edited safes through a SafeStore and reads the outcome back from disk. The checks write a
 * base safe and open it in a store; a second, direct write may then play the other program before
 * WriteThroughStore gets the edited document. That order matters: the store has to be opened
 * first, or there would be no older state to merge against. The checks share one temporary folder,
 * so their safes need distinct paths.
 */
#include "cli/SafeWriter.h"
#include "document/SafeDocument.h"
#include "session/SafeStore.h"
#include "storage/SafeFile.h"
#include "storage/StrongParameters.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("secret");

QString Safe(const QString &cards)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">")
           + cards + QStringLiteral("</Category></Cards></Wallet>");
}

// Neither text is escaped, so callers pass plain words without markup. The two-argument arg()
// fills both places in one pass, so a "%2" inside a name would not be replaced again.
QString Card(const QString &name, const QString &password)
{
    return QStringLiteral("<Card Name=\"%1\"><Value Name=\"Password\">%2</Value></Card>")
        .arg(name, password);
}

SafeDocument Parsed(const QString &text)
{
    SafeDocument document;
    // A parse failure only warns and the document is returned regardless, so a badly written row
    // shows up later, when texts are compared.
    if (SafeDocument::Parse(text, &document) != DomCode::Ok)
        qWarning("could not parse %s", qPrintable(text));
    return document;
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString &path, const QString &text, const QString &password = kPassword)
{
    return SaveSafeFile(Parsed(text), path, SafeKey::Legacy(password)).Ok();
}

// Written in the strong format, as `passwd --format strong` of another process writes it.
bool WriteStrong(const QString &path, const QString &text)
{
    const std::optional<SafeKey> key
        = SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1));
    // Without a key the && stops before the save, so *key is never read from an empty optional.
    return key && SaveSafeFile(Parsed(text), path, *key).Ok();
}

// The text a safe is expected to hold, as it reads back; a note in brackets stays as it is.
QString Expected(const QString &text)
{
    // Parsing and writing the text out again gives it the same form TextOf returns, so differences
    // in layout do not fail a comparison. The bracket test lets the note from TextOf through
    // unparsed.
    return text.startsWith(u'(') ? text : Parsed(text).XmlText();
}

// The test's folders.
QTemporaryDir &Folder()
{
    // Created on the first call and removed with its contents when the program ends.
    static QTemporaryDir folder;
    return folder;
}

QString TextOf(const QString &path)
{
    // The password is fixed, so a safe saved under another one gives the note instead of its text.
    const OpenResult opened = OpenSafeFile(path, kPassword);
    return opened.Ok() ? opened.document.XmlText() : QStringLiteral("(does not open)");
}

// What `run` printed on standard error.
QByteArray StandardErrorOf(const std::function<void()> &run)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "(no capture)";
    // Text buffered earlier has to leave before the descriptor is switched, or it would land in
    // the capture.
    std::fflush(stderr);
    const int saved = ::dup(::fileno(stderr));
    ::dup2(capture.handle(), ::fileno(stderr));
    run();
    // Flushed while the capture is still in place; after the switch back, buffered text would go
    // to the real standard error.
    std::fflush(stderr);
    ::dup2(saved, ::fileno(stderr));
    ::close(saved);
    // The duplicated descriptor shares its file offset with the capture, so the writes left it at
    // the end.
    capture.seek(0);
    return capture.readAll();
}

} // namespace

// The write path every command of the tool shares: what it does when another program
// wrote the safe between the command's read and its write.
class TestSafeWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void changedFileIsMergedOrLeftAlone_data();
    void changedFileIsMergedOrLeftAlone();
    void mergeNoteFollowsQuiet_data();
    void mergeNoteFollowsQuiet();
    void lockLeavesNoFileBehind();
};

void TestSafeWriter::initTestCase()
{
    QVERIFY(Folder().isValid());
    // Set before any store is opened, so the run uses this folder and not the user's own;
    // lockLeavesNoFileBehind later expects it to be empty.
    qputenv("XDG_RUNTIME_DIR", Folder().filePath(QStringLiteral("run")).toUtf8());
    QVERIFY(QDir().mkpath(Folder().filePath(QStringLiteral("run"))));
    QFile::setPermissions(Folder().filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestSafeWriter::changedFileIsMergedOrLeftAlone_data()
{
    QTest::addColumn<QString>("meanwhile");     // what another program wrote; empty: nothing
    QTest::addColumn<QString>("otherPassword"); // "strong": the same one, in the strong format
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result"); // the safe's text afterwards

    const QString read = Safe(Card("Mail", "m0") + Card("Bank", "b0"));
    // Has to match the document changedFileIsMergedOrLeftAlone passes to WriteThroughStore.
    const QString ours = Safe(Card("Mail", "m0") + Card("Bank", "b1"));
    QTest::newRow("unchanged: written") << QString() << kPassword << 0 << QString() << ours;
    // From the base m0, b0, the other program made m9 and added Shop, while ours made b1. The
    // changes touch different places, so the result has m9, b1 and Shop.
    QTest::newRow("changed elsewhere: merged")
        << Safe(Card("Mail", "m9") + Card("Bank", "b0") + Card("Shop", "s")) << kPassword << 0
        << QString() << Safe(Card("Mail", "m9") + Card("Bank", "b1") + Card("Shop", "s"));
    // The other program's conversion is no change of ours to undo: the safe stays strong.
    QTest::newRow("converted to the strong format elsewhere: merged, still strong")
        << Safe(Card("Mail", "m9") + Card("Bank", "b0")) << QStringLiteral("strong") << 0
        << QString() << Safe(Card("Mail", "m9") + Card("Bank", "b1"));
    // Both sides moved Bank away from b0, one to b7 and ours to b1, so neither value can be chosen
    // and the file keeps b7.
    const QString conflicting = Safe(Card("Mail", "m0") + Card("Bank", "b7"));
    QTest::newRow("changed in the same place: nothing written")
        << conflicting << kPassword << 7
        << QStringLiteral("was changed by another program meanwhile and both changed the same "
                          "places; nothing was written:\nconflict: Web/Bank: Password")
        << conflicting;
    QTest::newRow("changed under another password: nothing written")
        << Safe(Card("Mail", "m9")) << QStringLiteral("other") << 7
        << QStringLiteral("no longer opens with its password") << QStringLiteral("(does not open)");
}

void TestSafeWriter::changedFileIsMergedOrLeftAlone()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, otherPassword);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, result);

    // The row's tag becomes the file name, so each row has its own safe and a tag must not contain
    // a slash.
    const QString path = Folder().filePath(QStringLiteral("%1.cfl").arg(QTest::currentDataTag()));
    QVERIFY(Write(path, Safe(Card("Mail", "m0") + Card("Bank", "b0"))));
    SafeStore store;
    QVERIFY(store.Open(path, kPassword).result.Ok());
    // "strong" is a marker here, not a password: that row still uses kPassword.
    const bool strong = otherPassword == QLatin1String("strong");
    if (strong)
        QVERIFY(WriteStrong(path, meanwhile));
    else if (!meanwhile.isEmpty())
        QVERIFY(Write(path, meanwhile, otherPassword));
    // Taken after the other program's write, so a refused save is checked against that program's
    // bytes, not the base.
    const QByteArray before = ReadAll(path);

    const CliStatus status
        = WriteThroughStore(store, Parsed(Safe(Card("Mail", "m0") + Card("Bank", "b1"))));
    QCOMPARE(static_cast<int>(status.code), code);
    QVERIFY2(status.message.contains(message), qPrintable(status.message));
    QCOMPARE(TextOf(path), Expected(result));
    if (code != 0)
        QCOMPARE(ReadAll(path), before);
    else
        QCOMPARE(OpenSafeFile(path, kPassword).key.IsStrong(), strong);
}

void TestSafeWriter::mergeNoteFollowsQuiet_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("told") << true;
    QTest::newRow("quiet") << false;
}

void TestSafeWriter::mergeNoteFollowsQuiet()
{
    QFETCH(bool, shown);
    const QString path
        = Folder().filePath(QStringLiteral("note-%1.cfl").arg(QTest::currentDataTag()));
    QVERIFY(Write(path, Safe(Card("Mail", "m0"))));
    SafeStore store;
    QVERIFY(store.Open(path, kPassword).result.Ok());
    QVERIFY(Write(path, Safe(Card("Mail", "m0") + Card("Shop", "s"))));

    // This setting outlasts the call, so it is put back before the first check: a failing QVERIFY
    // returns at once and would leave it changed for later tests.
    SetMergeNotesShown(shown);
    CliStatus status = CliStatus::Success();
    const QByteArray printed = StandardErrorOf(
        [&status, &store] { status = WriteThroughStore(store, Parsed(Safe(Card("Mail", "m1")))); });
    SetMergeNotesShown(true);
    QVERIFY(status.Ok());
    QCOMPARE(printed.contains("its changes were merged in"), shown);
    QCOMPARE(TextOf(path), Expected(Safe(Card("Mail", "m1") + Card("Shop", "s"))));
}

void TestSafeWriter::lockLeavesNoFileBehind()
{
    // The lock is the folder's own: a write leaves nothing beside the safe for a sync
    // tool to copy, and nothing in the runtime folder.
    const QString folder = Folder().filePath(QStringLiteral("alone"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/lock.cfl");
    QVERIFY(Write(path, Safe(Card("Mail", "m0"))));
    SafeStore store;
    QVERIFY(store.Open(path, kPassword).result.Ok());
    QVERIFY(WriteThroughStore(store, Parsed(Safe(Card("Mail", "m1")))).Ok());
    // Hidden is needed for the listing to show dot files too.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("lock.cfl")});
    QCOMPARE(QDir(Folder().filePath(QStringLiteral("run")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TestSafeWriter)
#include "tst_SafeWriter.moc"
