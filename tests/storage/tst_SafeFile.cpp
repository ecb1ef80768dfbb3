/*
 * Opens and saves safe files in a temporary folder and checks the error and the document that come
 * back. Most tests pack a text, encrypt it, write the bytes into the folder and hand the path to
 * OpenSafeFile. The saving tests go through SaveSafeFile and then reopen the file or look at its
 * raw bytes. Qt Test runs init() before each test function and each data row, so rows can use the
 * same file name without meeting each other's files.
 */
#include "storage/SafeFile.h"

#include "StorageTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace StorageTest;

// A text that does not parse gives back a default document instead of stopping the test, so tests
// with unusual characters check IsNull() before they go on.
static SafeDocument Parsed(const QByteArray &utf8)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
        return {};
    return document;
}

// The code page bytes of the text inside a safe file, to see what was written.
static QByteArray TextBytesOf(const QString &path, const QString &password)
{
    // Decrypting and unpacking can both fail. Either failure gives empty bytes, in which a count
    // of the expected characters is 0, so the calling test fails.
    const std::optional<QByteArray> payload = SafeCodec::Decrypt(ReadBytes(path), password);
    if (!payload)
        return {};
    return SafeCodec::UnpackBytes(*payload).value_or(QByteArray());
}

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void OpensVectors_data();
    void OpensVectors();
    void OpenFails_data();
    void OpenFails();
    void SafeWithoutCardsOpens();
    void CommentsSurviveASave();
    void CharactersOutsideThePageSurvive_data();
    void CharactersOutsideThePageSurvive();
    void NameOutsideThePageIsRefused();
    void SaveIntoMissingFolderFails();

private:
    // Owns the folder of the current test. QTemporaryDir deletes its folder when destroyed, so
    // assigning a new one also removes the files of the test before.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString Path(const QString &name) const { return m_folder->filePath(name); }
};

void TestSafeFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestSafeFile::OpensVectors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("xml");
    const QList<Vector> vectors = Vectors();
    // Without vectors the table would have no rows, so an empty list is reported here as a
    // failure.
    QVERIFY(!vectors.isEmpty());
    for (const Vector &vector : vectors)
        QTest::newRow(qPrintable(vector.file)) << vector.file << vector.password << vector.text;
}

void TestSafeFile::OpensVectors()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QByteArray, xml);
    OpenResult opened = OpenSafeFile(VectorPath(file), password);
    // An empty text holds no document at all.
    if (xml.isEmpty()) {
        QCOMPARE(opened.error, OpenError::NotWellFormed);
        return;
    }
    QCOMPARE(opened.error, OpenError::None);
    // Both sides are parsed and written out again, so this compares documents and not the raw
    // bytes of the vector.
    QCOMPARE(opened.document.XmlUtf8(), Parsed(xml).XmlUtf8());

    // The copy goes into the temporary folder, which leaves the kept vector as it was.
    const SaveResult saved = SaveSafeFile(opened.document, Path(file), SafeKey::Legacy(password));
    QCOMPARE(saved.error, CodecError::None);
    OpenResult reopened = OpenSafeFile(Path(file), password);
    QCOMPARE(reopened.error, OpenError::None);
    QCOMPARE(reopened.document.XmlUtf8(), opened.document.XmlUtf8());
    // One added space makes a different password: nothing may trim it on the way to the key.
    QCOMPARE(OpenSafeFile(Path(file), password + ' ').error, OpenError::WrongPasswordOrDamaged);
}

void TestSafeFile::OpenFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: the file is not created
    QTest::addColumn<QString>("password");
    QTest::addColumn<OpenError>("error");
    // Encrypts under "pw", so rows that also open with "pw" get past the decryption and fail at a
    // later step.
    const auto safeOf = [](const QByteArray &text) {
        return SafeCodec::Encrypt(SafeCodec::PackBytes(text), "pw");
    };
    QTest::newRow("missing") << "missing.cfl" << QByteArray() << "pw" << OpenError::CannotOpen;
    // "." resolves to the temporary folder itself: it exists but cannot be read as a file.
    QTest::newRow("folder") << "." << QByteArray() << "pw" << OpenError::CannotOpen;
    QTest::newRow("wrong password")
        << "a.cfl" << safeOf("<Wallet/>") << "Pw" << OpenError::WrongPasswordOrDamaged;
    // QByteArray("") is empty but not null, so OpenFails does create this file, with nothing in
    // it.
    QTest::newRow("zero bytes") << "a.cfl" << QByteArray("") << "pw"
                                << OpenError::WrongPasswordOrDamaged;
    // Encrypted correctly, so the password is accepted and the unpacking is what fails.
    QTest::newRow("no payload") << "a.cfl" << SafeCodec::Encrypt("not a payload", "pw") << "pw"
                                << OpenError::NotSafePayload;
    QTest::newRow("not well-formed")
        << "a.cfl" << safeOf("<Wallet><Cards></Wallet>") << "pw" << OpenError::NotWellFormed;
    QTest::newRow("plain text") << "a.cfl" << safeOf("just words") << "pw"
                                << OpenError::NotWellFormed;
}

void TestSafeFile::OpenFails()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    QFETCH(OpenError, error);
    if (!content.isNull())
        WriteBytes(Path(name), content);
    OpenResult opened = OpenSafeFile(Path(name), password);
    QCOMPARE(opened.error, error);
    QVERIFY(opened.document.IsNull());
    // Compares two truth values, so it checks both directions: a system text comes with
    // CannotOpen, and no other error brings one.
    QCOMPARE(!opened.systemText.isEmpty(), error == OpenError::CannotOpen);
}

void TestSafeFile::SafeWithoutCardsOpens()
{
    WriteBytes(Path("bare.cfl"),
               SafeCodec::Encrypt(SafeCodec::PackBytes("<Wallet Version=\"1.0\"/>"), "pw"));
    OpenResult opened = OpenSafeFile(Path("bare.cfl"), "pw");
    QCOMPARE(opened.error, OpenError::None);
    QVERIFY(opened.document.RootNode().HasName("Wallet"));
}

// A comment or processing instruction someone put in a safe is still there after the
// program saved it, in and beside the root element.
void TestSafeFile::CommentsSurviveASave()
{
    // The file is read as Windows-1252, where C3 and A9 are two characters, Ã and ©. A reader that
    // took them for UTF-8 would give a single é and fail the last comparison.
    const QByteArray text
        = "<?app x?><!-- kept --><Wallet Version=\"1.0\"><Cards><!-- in Cards --><Category "
          "Name=\"A\" Descr=\"\"/></Cards></Wallet><!-- after \xC3\xA9 -->";
    WriteBytes(Path("comments.cfl"), SafeCodec::Encrypt(SafeCodec::PackBytes(text), "pw"));
    OpenResult opened = OpenSafeFile(Path("comments.cfl"), "pw", CodePage::Western1252);
    QCOMPARE(opened.error, OpenError::None);
    QVERIFY(SaveSafeFile(opened.document, Path("comments.cfl"), SafeKey::Legacy("pw"),
                         CodePage::Western1252)
                .Ok());
    OpenResult reopened = OpenSafeFile(Path("comments.cfl"), "pw", CodePage::Western1252);
    QCOMPARE(reopened.error, OpenError::None);
    // fromLatin1 serves for the expected text because C3 and A9 mean the same in Latin-1 and in
    // Windows-1252.
    QCOMPARE(reopened.document.XmlUtf8(), QString::fromLatin1(text).toUtf8());
}

void TestSafeFile::CharactersOutsideThePageSurvive_data()
{
    QTest::addColumn<CodePage>("codePage");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("Chinese in 1252")
        << CodePage::Western1252 << QStringLiteral("\u4E2D") << QByteArray("&#x4E2D;");
    // A QString holds this character as two surrogates. They must become one reference to the
    // whole code point, not one for each half.
    QTest::newRow("emoji in 1252")
        << CodePage::Western1252 << QStringLiteral("\U0001F600") << QByteArray("&#x1F600;");
    // Windows-1252 has the euro sign at byte 80, so it is written as that byte and needs no
    // reference.
    QTest::newRow("euro in 1252") << CodePage::Western1252 << QStringLiteral("5\u20AC")
                                  << QByteArray("5\x80");
    QTest::newRow("Cyrillic in 1251")
        << CodePage::Cyrillic1251 << QStringLiteral("\u0416") << QByteArray("\xC6");
    QTest::newRow("Cyrillic in 1252")
        << CodePage::Western1252 << QStringLiteral("\u0416") << QByteArray("&#x416;");
}

void TestSafeFile::CharactersOutsideThePageSurvive()
{
    QFETCH(CodePage, codePage);
    QFETCH(QString, value);
    QFETCH(QByteArray, written);
    const QString xml = "<Wallet Version=\"1.0\"><Cards><Card Name=\"" + value
                        + "\"><Value Name=\"Password\">" + value
                        + "</Value></Card></Cards></Wallet>";
    const SafeDocument document = Parsed(xml.toUtf8());
    QVERIFY(!document.IsNull());
    QCOMPARE(SaveSafeFile(document, Path("safe.cfl"), SafeKey::Legacy("pw"), codePage).error,
             CodecError::None);
    // The value stands once in an attribute and once in element text, and both places must be
    // encoded.
    QCOMPARE(TextBytesOf(Path("safe.cfl"), "pw").count(written), 2);

    OpenResult opened = OpenSafeFile(Path("safe.cfl"), "pw", codePage);
    QCOMPARE(opened.error, OpenError::None);
    QCOMPARE(opened.document.XmlUtf8(), document.XmlUtf8());
}

void TestSafeFile::NameOutsideThePageIsRefused()
{
    const SafeDocument old = Parsed("<Wallet Version=\"1.0\"><Cards/></Wallet>");
    QCOMPARE(SaveSafeFile(old, Path("safe.cfl"), SafeKey::Legacy("pw")).error, CodecError::None);
    const QByteArray before = ReadBytes(Path("safe.cfl"));

    // XML allows character references in attribute values and text but not in element names, so
    // this name cannot be written in the code page at all.
    const SafeDocument document = Parsed(QStringLiteral("<Wallet><\u4E2D/></Wallet>").toUtf8());
    QVERIFY(!document.IsNull());
    QCOMPARE(SaveSafeFile(document, Path("safe.cfl"), SafeKey::Legacy("pw")).error,
             CodecError::TextNotEncodable);
    // The refused save must leave the earlier safe unchanged, byte for byte.
    QCOMPARE(ReadBytes(Path("safe.cfl")), before);
}

void TestSafeFile::SaveIntoMissingFolderFails()
{
    const SafeDocument document = Parsed("<Wallet Version=\"1.0\"><Cards/></Wallet>");
    const SaveResult saved
        = SaveSafeFile(document, Path("missing/safe.cfl"), SafeKey::Legacy("pw"));
    QCOMPARE(saved.error, CodecError::WriteFailed);
    QVERIFY(!saved.systemText.isEmpty());
}

// No window is needed, so the tests run with a core application. The .moc include below is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_SafeFile.moc"
