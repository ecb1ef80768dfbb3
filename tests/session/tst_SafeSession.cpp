/*
 * Drives SafeSession against real safe files in a temporary folder and checks what it reports,
 * what it signals and what ends up on disk. The helpers write a safe without a session, so a test
 * can prepare or alter the file behind the session's back. A typical test writes a safe, opens it,
 * edits the document through a node handle, calls MarkChanged and saves, then compares the
 * session's state, the signal counts and the file. The tests share one folder, which cleanup
 * empties between them, so none may rely on files left by another.
 */
#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/Schema.h"
#include "session/SafeSession.h"
#include "storage/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// addColumn and QFETCH identify a column's type by its meta type, which this declares for the
// CodePage column below.
Q_DECLARE_METATYPE(CodePage)

namespace {

const QString kPassword = QStringLiteral("Session-Pass-7");

// The name goes into the XML as it is, with no escaping, so callers must pass one without markup
// characters such as & or a double quote.
QString SafeXml(const QString &categoryName)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"%1\">"
                          "<Card Name=\"Mail\"><Value Name=\"Password\">p</Value></Card>"
                          "</Category></Cards></Wallet>")
        .arg(categoryName);
}

// Builds the file from XML text with no SafeSession involved, so that opening it is a test of its
// own. The key is the legacy one, which is why the sessions below report SafeFormat::Legacy. False
// means that the XML did not parse or the file was not written.
bool WriteSafe(const QString &path, const QString &xml, CodePage codePage = kDefaultCodePage)
{
    SafeDocument document;
    if (SafeDocument::Parse(xml, &document) != DomCode::Ok)
        return false;
    return SaveSafeFile(document, path, SafeKey::Legacy(kPassword), codePage).Ok();
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the file in place, as another program might. The QFile closes when the function
// returns, so the caller can look at the file straight away.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// The handle refers into the session's own document, so setting an attribute through it edits the
// open safe even though the session is passed as const. The session is not told of such an edit:
// the tests call MarkChanged themselves.
NodeHandle FirstCategory(const SafeSession &session)
{
    return CardsElement(session.Document()).Children().Item(0);
}

QString FirstCategoryName(const SafeSession &session)
{
    return GetAttributeText(FirstCategory(session), Schema::kNameAttribute).text;
}

// A file whose permissions bind the program: not so for a user that may write anywhere.
bool FolderIsReadOnly(const QString &folder)
{
    // Tries to create a file instead of reading the permission bits, since those do not stop a
    // privileged user.
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.close();
    probe.remove();
    return false;
}

} // namespace

// The open safe's owner: reading, writing, the changed flag and what the disk holds.
class SafeSessionTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves all the tests of this object; it is not made anew for each.
    QTemporaryDir m_dir;

    QString SafePath() const { return m_dir.filePath(QStringLiteral("safe.cfl")); }

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, also when the test failed or
    // was skipped. The permissions come first: a row that made the folder read-only would
    // otherwise leave files that cannot be removed. Only files are deleted, so a test that makes a
    // subfolder has to remove it itself.
    void cleanup()
    {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }

    // A save writes under the code page of the open, so a name outside Windows-1252 comes
    // back as it was under the code page the safe was read with.
    void openChangeSaveReopen_data()
    {
        QTest::addColumn<CodePage>("codePage");
        QTest::addColumn<QString>("newName");
        QTest::newRow("western") << CodePage::Western1252 << QStringLiteral("Banque é");
        QTest::newRow("cyrillic") << CodePage::Cyrillic1251 << QStringLiteral("Банк");
    }

    void openChangeSaveReopen()
    {
        QFETCH(CodePage, codePage);
        QFETCH(QString, newName);
        QVERIFY(WriteSafe(SafePath(), SafeXml(QStringLiteral("Internet")), codePage));

        SafeSession session;
        // The spy must exist before Open, or the signal sent during the call would be missed.
        QSignalSpy opened(&session, &SafeSession::Opened);
        QVERIFY(session.Open(SafePath(), kPassword, codePage).Ok());
        QCOMPARE(opened.count(), 1);
        QVERIFY(session.IsOpen());
        QCOMPARE(session.Path(), SafePath());
        QCOMPARE(session.Password(), kPassword);
        QCOMPARE(session.SafeCodePage(), codePage);
        QCOMPARE(session.Format(), SafeFormat::Legacy);
        QVERIFY(!session.IsChanged());
        QCOMPARE(FirstCategoryName(session), QStringLiteral("Internet"));

        QCOMPARE(SetAttributeText(FirstCategory(session), Schema::kNameAttribute, newName),
                 DomCode::Ok);
        session.MarkChanged();
        QVERIFY(session.Save().Ok());

        // A second session reads the file afresh, so the comparison covers what was written and
        // not what the first session still holds in memory. Comparing the whole XML text also
        // shows that nothing besides the name changed on the way.
        SafeSession reread;
        QVERIFY(reread.Open(SafePath(), kPassword, codePage).Ok());
        QCOMPARE(FirstCategoryName(reread), newName);
        QCOMPARE(reread.Document().XmlText(), session.Document().XmlText());
    }

    void changedFlagFollowsMarkSaveAndClose()
    {
        QVERIFY(WriteSafe(SafePath(), SafeXml(QStringLiteral("Internet"))));
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        // The spies are attached after Open, so the counts below start from the marks, the save
        // and the close alone.
        QSignalSpy changedState(&session, &SafeSession::ChangedStateChanged);
        QSignalSpy documentChanged(&session, &SafeSession::DocumentChanged);
        QSignalSpy saved(&session, &SafeSession::Saved);
        QSignalSpy closed(&session, &SafeSession::Closed);

        session.MarkChanged();
        session.MarkChanged();
        QVERIFY(session.IsChanged());
        QCOMPARE(documentChanged.count(), 2);
        // The flag went on once, however many commands changed the safe.
        QCOMPARE(changedState.count(), 1);
        // takeFirst also removes the entry from the spy, so the next count starts from zero again.
        QCOMPARE(changedState.takeFirst().at(0).toBool(), true);

        QVERIFY(session.Save().Ok());
        QVERIFY(!session.IsChanged());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(changedState.count(), 1);
        QCOMPARE(changedState.takeFirst().at(0).toBool(), false);
        QVERIFY(!session.DiskFileChanged());

        // Marks the safe again so that Close has a flag to put out, then drops the signal of that
        // mark. The one entry left afterwards is the "false" sent by Close.
        session.MarkChanged();
        changedState.clear();
        session.Close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!session.IsOpen());
        QVERIFY(!session.IsChanged());
        QVERIFY(session.Path().isEmpty());
        QVERIFY(session.Password().isEmpty());
        QVERIFY(session.Document().IsNull());
        QCOMPARE(changedState.count(), 1);
        QCOMPARE(changedState.takeFirst().at(0).toBool(), false);
    }

    // A save that fails leaves the previous file whole, the safe changed, and the file and
    // password as they were, also when the save was to re-key the safe.
    void failedSaveKeepsTheChangesAndTheFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("read-only folder") << QStringLiteral("read-only folder");
        QTest::newRow("name the code page cannot write") << QStringLiteral("unwritable name");
    }

    void failedSaveKeepsTheChangesAndTheFile()
    {
        QFETCH(QString, failure);
        QVERIFY(WriteSafe(SafePath(), SafeXml(QStringLiteral("Internet"))));
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        const QByteArray before = FileBytes(SafePath());

        NodeHandle category = FirstCategory(session);
        if (failure == QStringLiteral("read-only folder")) {
            // Only the folder loses its write permission, the safe file keeps its own. The row
            // therefore relies on a save needing to create a file in the folder: one that
            // overwrote the safe in place would succeed here.
            QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
            if (!FolderIsReadOnly(m_dir.path()))
                QSKIP("this user writes into read-only folders");
            QCOMPARE(SetAttributeText(category, Schema::kNameAttribute, "Renamed"), DomCode::Ok);
        } else {
            // Element and attribute names cannot be written as character references.
            QCOMPARE(SetAttributeText(category, QStringLiteral("Имя"), "x"), DomCode::Ok);
        }
        // Marked before the spies are attached, so a count of zero below means that the failed
        // attempts neither cleared the flag nor signalled it again.
        session.MarkChanged();
        QSignalSpy changedState(&session, &SafeSession::ChangedStateChanged);
        QSignalSpy saved(&session, &SafeSession::Saved);

        QVERIFY(!session.Save().Ok());
        // Rekey fails for the same reason as Save. The session must go on with the old password,
        // since the file on disk is still encrypted under it.
        QVERIFY(!session.Rekey(QStringLiteral("new-key")).Ok());
        QVERIFY(session.IsChanged());
        QCOMPARE(changedState.count(), 0);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(session.Password(), kPassword);
        QCOMPARE(session.Path(), SafePath());
        QCOMPARE(FileBytes(SafePath()), before);
        QVERIFY(!session.DiskFileChanged());
        // The listing also shows that no half-written file was left beside the safe under another
        // visible name.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"safe.cfl"});
    }

    // A safe never written is a change still to save when its first save fails.
    void newSafeWhoseFirstSaveFailsIsChanged()
    {
        const QString path = m_dir.filePath(QStringLiteral("gone/new.cfl"));
        SafeSession session;
        QSignalSpy opened(&session, &SafeSession::Opened);
        // NewSafe succeeds although the folder "gone" does not exist, so it does not write to the
        // path. The safe counts as unchanged until the first Save fails, and that failure sets the
        // flag without any MarkChanged.
        QVERIFY(session.NewSafe(path, kPassword, kDefaultCodePage));
        QCOMPARE(opened.count(), 1);
        QVERIFY(!session.IsChanged());
        QVERIFY(!session.Save().Ok());
        QVERIFY(session.IsChanged());

        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("gone")));
        QVERIFY(session.Save().Ok());
        SafeSession reread;
        QVERIFY(reread.Open(path, kPassword, kDefaultCodePage).Ok());
        QCOMPARE(CardsElement(reread.Document()).Children().Count(), 0);
        // cleanup deletes only files directly in the shared folder, so this subfolder has to go
        // here.
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("gone"))).removeRecursively());
    }

    void failedOpenKeepsNothing_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("password");
        // The error is carried as an int, so StoreError needs no meta type declaration of its own.
        QTest::addColumn<int>("error");
        QTest::newRow("wrong password") << SafeXml(QStringLiteral("I")) << QStringLiteral("wrong")
                                        << int(StoreError::WrongPasswordOrDamaged);
        // Empty content tells the test to write no file at all, which makes this the missing file.
        QTest::newRow("missing file") << QString() << kPassword << int(StoreError::CannotOpen);
        // 1200 categories inside each other, plus Wallet and Cards around them, make 1202 levels
        // of well-formed XML under the right password, so only the depth can be the reason for the
        // refusal.
        QTest::newRow("nested too deep")
            << "<Wallet><Cards>" + QStringLiteral("<Category Name=\"c\">").repeated(1200)
                   + QStringLiteral("</Category>").repeated(1200) + "</Cards></Wallet>"
            << kPassword << int(StoreError::TooDeep);
    }

    void failedOpenKeepsNothing()
    {
        QFETCH(QString, content);
        QFETCH(QString, password);
        QFETCH(int, error);
        // Written by the codec alone: no save writes a safe nested too deep.
        if (!content.isEmpty()) {
            // The file is local to this block, so it is closed, and its buffer written out, before
            // Open reads it.
            QFile file(SafePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(SafeCodec::Encrypt(SafeCodec::PackBytes(content.toUtf8()), kPassword));
        }
        SafeSession session;
        QSignalSpy opened(&session, &SafeSession::Opened);
        const StoreResult result = session.Open(SafePath(), password, kDefaultCodePage);
        QVERIFY(!result.Ok());
        QCOMPARE(int(result.error), error);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!session.IsOpen());
        QVERIFY(session.Document().IsNull());
        QVERIFY(session.Password().isEmpty());
        // The safe to offer next is the window's to remember, not the session's.
        QVERIFY(session.Path().isEmpty());
    }

    // The file is compared by content: another program may write one of the same size and
    // put the old time stamp back.
    void diskFileChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changed");
        QTest::newRow("untouched") << QStringLiteral("none") << false;
        QTest::newRow("same bytes written again") << QStringLiteral("same") << false;
        QTest::newRow("same size and time, other bytes") << QStringLiteral("flip") << true;
        QTest::newRow("grown") << QStringLiteral("grow") << true;
        QTest::newRow("removed") << QStringLiteral("remove") << true;
    }

    void diskFileChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, changed);
        QVERIFY(WriteSafe(SafePath(), SafeXml(QStringLiteral("Internet"))));
        SafeSession session;
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        QVERIFY(!session.DiskFileChanged());

        QByteArray bytes = FileBytes(SafePath());
        const QDateTime modified = QFileInfo(SafePath()).lastModified();
        if (change == QStringLiteral("same")) {
            QVERIFY(WriteBytes(SafePath(), bytes));
        } else if (change == QStringLiteral("flip")) {
            // Flips the lowest bit of the middle byte, for example 0x40 to 0x41, so the content
            // differs while the size stays the same.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
            QVERIFY(WriteBytes(SafePath(), bytes));
            QFile file(SafePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The time is put back after the write, which would otherwise stamp a new one.
            // ReadWrite opens the file without truncating it.
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
            file.close();
            // Checks the setup itself: with time and size both equal to what they were, only a
            // comparison of the bytes can notice the change.
            QCOMPARE(QFileInfo(SafePath()).lastModified(), modified);
            QCOMPARE(QFileInfo(SafePath()).size(), session.DiskBytes().size());
        } else if (change == QStringLiteral("grow")) {
            QVERIFY(WriteBytes(SafePath(), bytes + QByteArray(8, '\0')));
        } else if (change == QStringLiteral("remove")) {
            QVERIFY(QFile::remove(SafePath()));
        }
        QCOMPARE(session.DiskFileChanged(), changed);

        // A save makes what it wrote the file the session knows.
        if (change == QStringLiteral("remove"))
            return;
        // Save must succeed here even when the file was altered behind the session: it overwrites
        // the other content without objecting. A caller that wants to ask first has to call
        // DiskFileChanged before saving.
        session.MarkChanged();
        QVERIFY(session.Save().Ok());
        QVERIFY(!session.DiskFileChanged());
        QCOMPARE(session.DiskBytes().size(), QFileInfo(SafePath()).size());
    }

    // With no safe open there is nothing to compare the disk with, whether the session was never
    // used or has been closed. The file is rewritten with another category name after Close, so a
    // session that still remembered the old bytes would report a change. Save then fails but
    // leaves the flag off, unlike the failed first save of a new safe, because there is no
    // document whose changes could be lost.
    void noSafeOpenSeesNoDiskChange()
    {
        SafeSession session;
        QVERIFY(!session.DiskFileChanged());
        QVERIFY(WriteSafe(SafePath(), SafeXml(QStringLiteral("I"))));
        QVERIFY(session.Open(SafePath(), kPassword, kDefaultCodePage).Ok());
        session.Close();
        QVERIFY(WriteSafe(SafePath(), SafeXml(QStringLiteral("II"))));
        QVERIFY(!session.DiskFileChanged());
        QVERIFY(!session.Save().Ok());
        QVERIFY(!session.IsChanged());
    }
};

QTEST_GUILESS_MAIN(SafeSessionTest)
#include "tst_SafeSession.moc"
