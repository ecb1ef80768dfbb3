/*
 * Checks the reading and writing of whole KeePass files, from the raw bytes and a key to the
 * imported safe or the error. Stored fixtures cover the ciphers, key derivations and kinds of key
 * file, and copies of them changed in memory cover damage, an unsupported version and absurd
 * costs. A wrong key, a damaged file and a file of another kind must each give their own
 * KdbxError, since the user is told different things. The last test writes a database itself and
 * reads it back through the same import.
 */
#include "InteropTestSupport.h"

#include "interop/KeePassFile.h"

#include <QTest>
#include <QtEndian>

using namespace InteropTest;

class TestKeePassFile : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryCipherAndKdf_data();
    void readsEveryCipherAndKdf();
    void readsEveryKindOfKeyFile_data();
    void readsEveryKindOfKeyFile();
    void refusesAWrongKey_data();
    void refusesAWrongKey();
    void saysADamagedFileIsDamaged_data();
    void saysADamagedFileIsDamaged();
    void refusesWhatIsNoKdbx();
    void refusesAbsurdAesRounds_data();
    void refusesAbsurdAesRounds();
    void writtenFileReadsBack();
};

void TestKeePassFile::readsEveryCipherAndKdf_data()
{
    // The four files hold the same cards, so one set of expectations serves them all and a
    // difference points to the cipher or the key derivation.
    QTest::addColumn<QString>("file");
    QTest::newRow("KDBX 4, Argon2d, AES-256") << "kdbx4-argon2d-aes.kdbx";
    QTest::newRow("KDBX 4, Argon2id, ChaCha20") << "kdbx4-argon2id-chacha20.kdbx";
    QTest::newRow("KDBX 4, AES-KDF, Twofish") << "kdbx4-aeskdf-twofish.kdbx";
    QTest::newRow("KDBX 3.1, AES-KDF, AES-256, Salsa20") << "kdbx3-aeskdf-aes.kdbx";
}

void TestKeePassFile::readsEveryCipherAndKdf()
{
    QFETCH(QString, file);
    const KdbxRead read = ImportKeePassFile(Fixture(file), FixtureKey(), "attachments");
    QCOMPARE(read.error, KdbxError::None);
    const NodeHandle cards = CardsElement(read.import.document);
    const NodeHandle web = FindCard(cards, QStringLiteral("Web One"));
    QVERIFY(!web.IsNull());
    // The card's whole list of values is compared, so an extra value would fail as well as a
    // missing one.
    QCOMPARE(CardValues(web), Values({{"Login", "alice"},
                                      {"Password", "secret \"one\""},
                                      {"URL", "https://one.example"}}));
    const NodeHandle bank = ChildNamed(ChildNamed(cards, "Banking"), QStringLiteral("Bank"));
    QVERIFY(!bank.IsNull());
    QCOMPARE(ValueOf(bank, "Login"), QStringLiteral("bob"));
    // Letters beyond ASCII show that the revealed bytes are read as UTF-8.
    QCOMPARE(ValueOf(bank, "Password"), QStringLiteral("bänk €"));
    QCOMPARE(ValueOf(bank, "Note"), QStringLiteral("two\nlines"));
}

void TestKeePassFile::readsEveryKindOfKeyFile_data()
{
    // Each database belongs to the key file in its row. The rows differ in how the key is got out
    // of that file: read from XML, taken as raw bytes, decoded from hex digits, or hashed when
    // nothing else fits.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keyFile");
    QTest::newRow("XML version 2") << "keyfile-xml2.kdbx"
                                   << "key-xml2.keyx";
    QTest::newRow("XML version 1") << "keyfile-xml1.kdbx"
                                   << "key-xml1.keyx";
    QTest::newRow("32 bytes") << "keyfile-raw32.kdbx"
                              << "key-raw32.key";
    QTest::newRow("64 hex digits") << "keyfile-hex64.kdbx"
                                   << "key-hex64.key";
    QTest::newRow("any other file, hashed") << "keyfile-hashed.kdbx"
                                            << "key-hashed.key";
}

void TestKeePassFile::readsEveryKindOfKeyFile()
{
    QFETCH(QString, file);
    QFETCH(QString, keyFile);
    const KdbxImport import = ImportFixture(file, keyFile);
    // Finding the card with its password shows that the key file was understood, as a key derived
    // wrongly could not open the file.
    const NodeHandle keyed = FindCard(CardsElement(import.document), QStringLiteral("Keyed"));
    QVERIFY(!keyed.IsNull());
    QCOMPARE(ValueOf(keyed, "Password"), QStringLiteral("keyed"));
}

void TestKeePassFile::refusesAWrongKey_data()
{
    // An empty key file name means that the password is used alone. The passwords miss by little,
    // a capital letter or a space at the end, so a key that was trimmed or compared without case
    // would show up here.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("keyFile");
    QTest::newRow("KDBX 4, wrong password") << "kdbx4-argon2id-chacha20.kdbx"
                                            << "Pw"
                                            << "";
    QTest::newRow("KDBX 3.1, wrong password") << "kdbx3-aeskdf-aes.kdbx"
                                              << "pw "
                                              << "";
    QTest::newRow("key file missing") << "keyfile-xml2.kdbx"
                                      << "pw"
                                      << "";
    QTest::newRow("another key file") << "keyfile-xml2.kdbx"
                                      << "pw"
                                      << "key-hex64.key";
    // A key file too many must be refused as well, because it becomes part of the key and changes
    // it.
    QTest::newRow("key file not needed") << "kdbx4-argon2d-aes.kdbx"
                                         << "pw"
                                         << "key-raw32.key";
}

void TestKeePassFile::refusesAWrongKey()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, keyFile);
    KdbxKey key(password);
    if (!keyFile.isEmpty())
        QVERIFY(key.AddKeyFile(Fixture(keyFile)));
    const KdbxRead read = ImportKeePassFile(Fixture(file), key, "attachments");
    // A wrong key must not be reported as damage, and the message has to mention the key file too,
    // since the reader cannot tell which of the two was wrong.
    QCOMPARE(read.error, KdbxError::WrongKey);
    QVERIFY(KdbxErrorText(read.error, file).contains(QStringLiteral("wrong password or key file")));
}

void TestKeePassFile::saysADamagedFileIsDamaged_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offsetFromEnd"); // the byte changed; 0 cuts the file in half
    QTest::newRow("KDBX 4, a changed block") << "kdbx4-argon2id-chacha20.kdbx" << 200;
    QTest::newRow("KDBX 4, cut short") << "kdbx4-argon2id-chacha20.kdbx" << 0;
    QTest::newRow("KDBX 3.1, a changed block") << "kdbx3-aeskdf-aes.kdbx" << 200;
    QTest::newRow("KDBX 3.1, cut short") << "kdbx3-aeskdf-aes.kdbx" << 0;
}

void TestKeePassFile::saysADamagedFileIsDamaged()
{
    QFETCH(QString, file);
    QFETCH(int, offsetFromEnd);
    QByteArray bytes = Fixture(file);
    // For a file of 1000 bytes this removes 503 and keeps the first 497, so the header at the
    // front survives.
    if (offsetFromEnd == 0)
        bytes.chop(bytes.size() / 2 + 3);
    else
        bytes[bytes.size() - offsetFromEnd] = char(bytes.at(bytes.size() - offsetFromEnd) ^ 0x40);
    const KdbxRead read = ImportKeePassFile(bytes, FixtureKey(), "attachments");
    // The right key is used, so the answer must be Damaged; WrongKey would send the user looking
    // for another password.
    QCOMPARE(read.error, KdbxError::Damaged);
}

void TestKeePassFile::refusesWhatIsNoKdbx()
{
    QCOMPARE(ImportKeePassFile("<Wallet/>", FixtureKey(), "attachments").error, KdbxError::NotKdbx);
    // The first 8 bytes are the signatures, followed by the minor version in bytes 8 and 9 and the
    // major one in bytes 10 and 11, low byte first. With the signatures left as they are, the file
    // still counts as KDBX and is refused for its version.
    QByteArray kdbx1 = Fixture(QStringLiteral("kdbx3-aeskdf-aes.kdbx"));
    kdbx1[10] = 1; // version 1.x of the header
    kdbx1[11] = 0;
    QCOMPARE(ImportKeePassFile(kdbx1, FixtureKey(), "attachments").error,
             KdbxError::UnsupportedVersion);
}

namespace {

// The offset of the 8 bytes of the AES rounds in a header: KDBX 3.1 keeps them in a field
// of their own, KDBX 4 as the UInt64 "R" of the key derivation's parameters.
qsizetype AesRoundsOffset(const QByteArray &bytes)
{
    // Byte 10 is the low byte of the major version. In KDBX 4 the search pattern is the start of
    // the entry: one byte for the type, four for the name's length, the "R" itself and four for
    // the value's size of 8. That makes 10 bytes, after which the value begins.
    if (bytes.at(10) == 4) {
        const qsizetype entry = bytes.indexOf(QByteArray::fromHex("050100000052"
                                                                  "08000000"));
        return entry < 0 ? -1 : entry + 10;
    }
    // The fields start after the 12 bytes of signatures and version. Each has one byte of id, two
    // of size and then its data, so a field of 16 bytes at 12 is followed by the next at 31. The
    // loop's condition keeps the id and size within the bytes, and a step of at least 3 makes sure
    // that it ends.
    qsizetype offset = 12;
    while (offset + 3 <= bytes.size()) {
        const quint8 id = quint8(bytes.at(offset));
        const quint16 size = qFromLittleEndian<quint16>(bytes.constData() + offset + 1);
        if (id == 6)
            return size == 8 ? offset + 3 : -1;
        offset += 3 + size;
    }
    return -1;
}

} // namespace

void TestKeePassFile::refusesAbsurdAesRounds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint64>("rounds");
    // 2^63 has just the top bit set and would turn negative in a signed number, slipping under an
    // upper bound. The next row is the smallest count to be refused, one more than 2,000,000,000.
    QTest::newRow("KDBX 3.1, 2^63 rounds") << "kdbx3-aeskdf-aes.kdbx" << (quint64(1) << 63);
    QTest::newRow("KDBX 3.1, one past the bound")
        << "kdbx3-aeskdf-aes.kdbx" << quint64(2'000'000'001);
    QTest::newRow("KDBX 4, all ones") << "kdbx4-aeskdf-twofish.kdbx" << ~quint64(0);
}

void TestKeePassFile::refusesAbsurdAesRounds()
{
    QFETCH(QString, file);
    QFETCH(quint64, rounds);
    QByteArray bytes = Fixture(file);
    const qsizetype offset = AesRoundsOffset(bytes);
    // Stops a fixture without the field here, before 8 bytes are written to a wrong place.
    QVERIFY(offset > 0);
    // Only the rounds are changed. KDBX 4 keeps a hash of its header, which no longer fits after
    // this, so the bound has to be checked before that hash for the error to be KdfTooCostly.
    qToLittleEndian(rounds, bytes.data() + offset);
    // Refused before any round is run: the test would otherwise take years.
    const KdbxRead read = ImportKeePassFile(bytes, FixtureKey(), "attachments");
    QCOMPARE(read.error, KdbxError::KdfTooCostly);
    QVERIFY(KdbxErrorText(read.error, file).contains(QStringLiteral("2,000,000,000 rounds")));
}

void TestKeePassFile::writtenFileReadsBack()
{
    KdbxDatabase database;
    database.root.name = QStringLiteral("Root");
    // The second and third members are the group's name and notes, which must come back as the
    // category's name and description.
    KdbxGroup shop{{}, QStringLiteral("Internet"), QStringLiteral("Sites"), {}, {}};
    KdbxEntry entry;
    entry.SetField(KdbxFieldName::kTitle, QStringLiteral("Example \"Shop\""));
    entry.SetField(KdbxFieldName::kUserName, QStringLiteral("jörg"));
    // The last argument marks the field as protected. The characters <, > and & would break the
    // XML inside the file if they were written unescaped.
    entry.SetField(KdbxFieldName::kPassword, QStringLiteral("<pässword> & more"), true);
    entry.SetField(QStringLiteral("PIN"), QStringLiteral("4711"), true);
    entry.attachments.append({QStringLiteral("notes.txt"), Fixture("attachment.txt")});
    // Appending copies, so the entry has to be complete before it goes into the group, and the
    // group before it goes into the database.
    shop.entries.append(entry);
    database.root.groups.append(shop);
    const QByteArray written = WriteKeePassFile(database, FixtureKey(), QuickParameters());
    QVERIFY(written.startsWith(QByteArray::fromHex("03d9a29a67fb4bb5")));

    const KdbxRead read = ImportKeePassFile(written, FixtureKey(), "attachments");
    QCOMPARE(read.error, KdbxError::None);
    const NodeHandle internet = ChildNamed(CardsElement(read.import.document), "Internet");
    QCOMPARE(GetAttributeText(internet, Schema::kDescriptionAttribute).text,
             QStringLiteral("Sites"));
    // The protected values come back revealed, the attachment from the inner header.
    QCOMPARE(CardValues(ChildNamed(internet, "Example \"Shop\"")),
             Values({{"Login", "jörg"},
                     {"Password", "<pässword> & more"},
                     {"PIN", "4711"},
                     {"Attachment", "attachments/Example \"Shop\" - notes.txt"}}));
    QCOMPARE(read.import.attachments.size(), 1);
    QCOMPARE(read.import.attachments.at(0).data, Fixture(QStringLiteral("attachment.txt")));
    // The written file must also refuse another password, which shows that the key really went
    // into it.
    QCOMPARE(ImportKeePassFile(written, KdbxKey(QStringLiteral("other")), "attachments").error,
             KdbxError::WrongKey);
}

QTEST_GUILESS_MAIN(TestKeePassFile)
#include "tst_KeePassFile.moc"
