// The session's format and key: kept through saves, changed only by a save under a new
// key, and let go when the safe closes.
#include "session/SafeSession.h"
#include "storage/StrongFile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Has a letter outside ASCII, so the tests also cover how a password is encoded before a key is
// derived from it.
const QString kPassword = QStringLiteral("Pässwort");
// Plain bytes handed to ParseUtf8, so this source file itself must stay encoded in UTF-8.
const QByteArray kXml = "<Wallet Version=\"1.0\"><Cards><Card Name=\"Ключ\"/></Cards></Wallet>";

// Small parameters keep the derivation quick. The salt is fresh on each call, so two calls with
// the same password give two different keys.
SafeKey SmallStrongKey(const QString &password = kPassword)
{
    return SafeKey::ForNewPassword(password, StrongParameters::Fresh(8, 1)).value();
}

// Reads the salt from the file's header, which takes no password. The tests use it as the mark of
// a key: the same salt after a save means the key was kept, another one that a new key was
// derived. A file whose header cannot be read gives an empty array.
QByteArray SaltOf(const QString &path)
{
    const StrongFileHeader read = ReadStrongSafeHeader(path);
    return read.Ok() ? read.header.parameters.salt : QByteArray();
}

} // namespace

// Each test, and each row of a test with data, starts from a strong safe freshly written to m_path
// in a folder of its own.
class TestSessionFormat : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void strongSafeKeepsItsKeyThroughSaves();
    void newPasswordKeepsTheFormat();
    void rekeyUnderTheSamePasswordMakesANewKey();
    void saveUnderAnotherKeyChangesTheFormat();
    void failedSaveKeepsKeyAndFormat();
    void newStrongSafeIsWrittenStrong();
    void lockWipesTheKeyAndUnlockDerivesItAgain();
    void lockedSafeIsSealedUnderItsFileKey_data();
    void lockedSafeIsSealedUnderItsFileKey();

private:
    // Held by pointer so that init can put a new folder in its place; the old one is then deleted
    // with its files.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

void TestSessionFormat::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath(QStringLiteral("safe.cfl"));
    SafeDocument document;
    QCOMPARE(SafeDocument::ParseUtf8(kXml, &document), DomCode::Ok);
    QVERIFY(SaveSafeFile(document, m_path, SmallStrongKey()).Ok());
}

// A save must write under the key derived at opening. The unchanged address shows that the session
// did not replace its key, the unchanged salt that the file was not given another.
void TestSessionFormat::strongSafeKeepsItsKeyThroughSaves()
{
    SafeSession session;
    QVERIFY(session.Open(m_path, kPassword, kDefaultCodePage).Ok());
    QCOMPARE(session.Format(), SafeFormat::Strong);
    const StrongKey *key = session.Key().Strong();
    QVERIFY(key);
    const QByteArray salt = SaltOf(m_path);
    session.MarkChanged();
    QVERIFY(session.Save().Ok());
    // The second save has no change to write and must not touch the key either.
    QVERIFY(session.Save().Ok());
    QCOMPARE(session.Key().Strong(), key);
    QCOMPARE(SaltOf(m_path), salt);
    session.Close();
    // Without a key the session reports the legacy format, so Legacy here does not mean that a
    // legacy file is open.
    QCOMPARE(session.Format(), SafeFormat::Legacy);
    QVERIFY(!session.Key().Strong());
}

void TestSessionFormat::newPasswordKeepsTheFormat()
{
    SafeSession session;
    QVERIFY(session.Open(m_path, kPassword, kDefaultCodePage).Ok());
    const QByteArray salt = SaltOf(m_path);
    QSignalSpy formatChanges(&session, &SafeSession::FormatChanged);
    // Given only a password, Rekey makes the key itself, in the format the safe already has.
    QVERIFY(session.Rekey(QStringLiteral("other")).Ok());
    QVERIFY(IsStrongSafeFile(m_path));
    QVERIFY(SaltOf(m_path) != salt);
    // The key is new but strong follows strong, so nobody needs to be told of a format change.
    QCOMPARE(formatChanges.count(), 0);
    QCOMPARE(OpenSafeFile(m_path, QStringLiteral("other")).error, OpenError::None);
}

// A re-key is what the caller asks for, not guessed from the password: the same password
// typed again still gets a new salt and key.
void TestSessionFormat::rekeyUnderTheSamePasswordMakesANewKey()
{
    SafeSession session;
    QVERIFY(session.Open(m_path, kPassword, kDefaultCodePage).Ok());
    const QByteArray salt = SaltOf(m_path);
    // Used later for its address only. After the re-key, the key it pointed to may no longer
    // exist.
    const StrongKey *key = session.Key().Strong();
    QVERIFY(session.Rekey(kPassword).Ok());
    QVERIFY(SaltOf(m_path) != salt);
    QVERIFY(session.Key().Strong() != key);
    QCOMPARE(OpenSafeFile(m_path, kPassword).error, OpenError::None);
    // A save afterwards keeps the new key.
    const QByteArray newSalt = SaltOf(m_path);
    session.MarkChanged();
    QVERIFY(session.Save().Ok());
    QCOMPARE(SaltOf(m_path), newSalt);
}

void TestSessionFormat::saveUnderAnotherKeyChangesTheFormat()
{
    SafeSession session;
    QVERIFY(session.Open(m_path, kPassword, kDefaultCodePage).Ok());
    QSignalSpy formatChanges(&session, &SafeSession::FormatChanged);
    // A ready-made key decides the format: handing over a legacy key turns the strong safe into a
    // legacy one.
    QVERIFY(session.Rekey(QStringLiteral("plain"), SafeKey::Legacy(QStringLiteral("plain"))).Ok());
    QCOMPARE(session.Format(), SafeFormat::Legacy);
    QVERIFY(!IsStrongSafeFile(m_path));
    QCOMPARE(formatChanges.count(), 1);
    // The signal carries the new format, not the one left behind.
    QCOMPARE(formatChanges.first().first().value<SafeFormat>(), SafeFormat::Legacy);
    // Later saves stay in the format chosen last.
    session.MarkChanged();
    QVERIFY(session.Save().Ok());
    QVERIFY(!IsStrongSafeFile(m_path));
    QCOMPARE(OpenSafeFile(m_path, QStringLiteral("plain")).Format(), SafeFormat::Legacy);
}

// Path, password, key and format must change together, and only once the file is written. The
// folder "gone" does not exist, so the write fails and the session must still hold all four old
// values.
void TestSessionFormat::failedSaveKeepsKeyAndFormat()
{
    SafeSession session;
    QVERIFY(session.Open(m_path, kPassword, kDefaultCodePage).Ok());
    const StrongKey *key = session.Key().Strong();
    const StoreResult failed
        = session.SaveAs(m_folder->filePath(QStringLiteral("gone/safe.cfl")),
                         QStringLiteral("plain"), SafeKey::Legacy(QStringLiteral("plain")));
    QVERIFY(!failed.Ok());
    QCOMPARE(session.Format(), SafeFormat::Strong);
    QCOMPARE(session.Key().Strong(), key);
    QCOMPARE(session.Password(), kPassword);
    QCOMPARE(session.Path(), m_path);
    // Nothing was edited here: the failed save alone leaves the session marked as changed.
    QVERIFY(session.IsChanged());
}

void TestSessionFormat::newStrongSafeIsWrittenStrong()
{
    SafeSession session;
    const QString path = m_folder->filePath(QStringLiteral("new.cfl"));
    QVERIFY(session.NewSafe(path, kPassword, SmallStrongKey(), kDefaultCodePage));
    // The format follows the key given to NewSafe, before any file has been written.
    QCOMPARE(session.Format(), SafeFormat::Strong);
    QVERIFY(session.Save().Ok());
    QVERIFY(IsStrongSafeFile(path));
    const OpenResult opened = OpenSafeFile(path, kPassword);
    QCOMPARE(opened.error, OpenError::None);
    QCOMPARE(opened.Format(), SafeFormat::Strong);
}

void TestSessionFormat::lockWipesTheKeyAndUnlockDerivesItAgain()
{
    SafeSession session;
    QVERIFY(session.Open(m_path, kPassword, kDefaultCodePage).Ok());
    const QByteArray salt = SaltOf(m_path);
    // In kXml the root's first child is the Cards element, so the new card goes beside the
    // existing one.
    NodeHandle cards = session.Document().RootNode().FirstChild();
    QVERIFY(!cards.AppendChild(session.Document().NewElement(QStringLiteral("Card"))).IsNull());
    session.MarkChanged();

    QVERIFY(session.Lock());
    QVERIFY(session.Key().Strong() == nullptr);
    QVERIFY(session.Document().IsNull());
    // A wrong password must leave the sealed contents intact, since the right one is tried on them
    // next.
    QCOMPARE(session.Unlock(QStringLiteral("wrong")).error, StoreError::WrongPasswordOrDamaged);
    QCOMPARE(session.Unlock(kPassword).error, StoreError::None);

    // The change is still to be saved, and goes out strong under the same salt.
    QVERIFY(session.IsChanged());
    QCOMPARE(session.Format(), SafeFormat::Strong);
    QVERIFY(session.Key().Strong() != nullptr);
    QVERIFY(session.Save().Ok());
    // Unlocking derives the key again from the old salt. A new salt here would mean that the lock
    // had quietly re-keyed the file.
    QCOMPARE(SaltOf(m_path), salt);
    const OpenResult reopened = OpenSafeFile(m_path, kPassword);
    QVERIFY(reopened.Ok());
    QCOMPARE(reopened.Format(), SafeFormat::Strong);
    QCOMPARE(reopened.document.XmlText(), session.Document().XmlText());
}

// A locked safe is sealed as its file is: a strong one under its derived key, so that the
// password alone, which takes one SHA-1 and one DES block a guess, opens nothing of it.
void TestSessionFormat::lockedSafeIsSealedUnderItsFileKey_data()
{
    QTest::addColumn<QString>("sealedUnder");
    QTest::addColumn<QString>("unsealedUnder");
    QTest::addColumn<StoreError>("error");
    QTest::newRow("strong, its key") << "strong"
                                     << "strong" << StoreError::None;
    QTest::newRow("strong, the password in the fixed format")
        << "strong"
        << "legacy" << StoreError::WrongPasswordOrDamaged;
    // The right password is not enough: "other salt" makes a second key from it with a salt of its
    // own, and that key must fail.
    QTest::newRow("strong, the password under another salt")
        << "strong"
        << "other salt" << StoreError::WrongPasswordOrDamaged;
    QTest::newRow("fixed format, its password") << "legacy"
                                                << "legacy" << StoreError::None;
    QTest::newRow("fixed format, another password")
        << "legacy"
        << "wrong" << StoreError::WrongPasswordOrDamaged;
}

void TestSessionFormat::lockedSafeIsSealedUnderItsFileKey()
{
    QFETCH(QString, sealedUnder);
    QFETCH(QString, unsealedUnder);
    QFETCH(StoreError, error);
    // Made once and shared by sealing and unsealing. A second call would give another salt, and
    // the row that expects success would fail.
    const SafeKey strong = SmallStrongKey();
    const auto keyNamed = [&strong](const QString &name) {
        if (name == QLatin1String("strong"))
            return strong;
        if (name == QLatin1String("other salt"))
            return SmallStrongKey();
        // "legacy" comes here as well and gets the right password; only "wrong" gets another one.
        return SafeKey::Legacy(name == QLatin1String("wrong") ? QStringLiteral("wrong")
                                                              : kPassword);
    };
    SafeDocument document;
    QCOMPARE(SafeDocument::ParseUtf8(kXml, &document), DomCode::Ok);
    const LockedSafe sealed = LockedSafe::Seal(document, keyNamed(sealedUnder));
    QVERIFY(!sealed.IsNull());
    const LockedSafe::Unsealed unsealed = sealed.Unseal(keyNamed(unsealedUnder));
    QCOMPARE(unsealed.error, error);
    // After a failed unseal there is no document to compare, so the error code is the whole
    // result.
    if (error == StoreError::None)
        QCOMPARE(unsealed.document.XmlUtf8(), document.XmlUtf8());
}

QTEST_GUILESS_MAIN(TestSessionFormat)
#include "tst_SessionFormat.moc"
