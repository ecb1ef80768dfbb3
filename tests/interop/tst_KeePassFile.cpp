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
    QTest::addColumn<QString>("file");
    QTest::newRow("KDBX 4, Argon2d, AES-256") << "kdbx4-argon2d-aes.kdbx";
    QTest::newRow("KDBX 4, Argon2id, ChaCha20") << "kdbx4-argon2id-chacha20.kdbx";
    QTest::newRow("KDBX 4, AES-KDF, Twofish") << "kdbx4-aeskdf-twofish.kdbx";
    QTest::newRow("KDBX 3.1, AES-KDF, AES-256, Salsa20") << "kdbx3-aeskdf-aes.kdbx";
}

void TestKeePassFile::readsEveryCipherAndKdf()
{
    QFETCH(QString, file);
    const KdbxXmlRead read = ReadKeePassFile(Fixture(file), FixtureKey());
    QCOMPARE(read.error, KdbxError::None);
    const KdbxGroup &root = read.database.root;
    const KdbxEntry *web = FindEntry(root, QStringLiteral("Web One"));
    QVERIFY(web);
    QCOMPARE(web->Field(KdbxFieldName::kUserName), QStringLiteral("alice"));
    QCOMPARE(web->Field(KdbxFieldName::kPassword), QStringLiteral("secret \"one\""));
    QCOMPARE(web->Field(KdbxFieldName::kUrl), QStringLiteral("https://one.example"));
    const KdbxGroup *banking = FindGroup(root, QStringLiteral("Banking"));
    QVERIFY(banking);
    const KdbxEntry *bank = FindEntry(*banking, QStringLiteral("Bank"));
    QVERIFY(bank);
    QCOMPARE(bank->Field(KdbxFieldName::kPassword), QStringLiteral("bänk €"));
    QCOMPARE(bank->Field(KdbxFieldName::kNotes), QStringLiteral("two\nlines"));
}

void TestKeePassFile::readsEveryKindOfKeyFile_data()
{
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
    const KdbxXmlRead read = ReadKeePassFile(Fixture(file), FixtureKey(keyFile));
    QCOMPARE(read.error, KdbxError::None);
    const KdbxEntry *keyed = FindEntry(read.database.root, QStringLiteral("Keyed"));
    QVERIFY(keyed);
    QCOMPARE(keyed->Field(KdbxFieldName::kPassword), QStringLiteral("keyed"));
}

void TestKeePassFile::refusesAWrongKey_data()
{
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
    const KdbxXmlRead read = ReadKeePassFile(Fixture(file), key);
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
    if (offsetFromEnd == 0)
        bytes.chop(bytes.size() / 2 + 3);
    else
        bytes[bytes.size() - offsetFromEnd] = char(bytes.at(bytes.size() - offsetFromEnd) ^ 0x40);
    const KdbxXmlRead read = ReadKeePassFile(bytes, FixtureKey());
    QCOMPARE(read.error, KdbxError::Damaged);
}

void TestKeePassFile::refusesWhatIsNoKdbx()
{
    QCOMPARE(ReadKeePassFile("<Wallet/>", FixtureKey()).error, KdbxError::NotKdbx);
    QByteArray kdbx1 = Fixture(QStringLiteral("kdbx3-aeskdf-aes.kdbx"));
    kdbx1[10] = 1; // version 1.x of the header
    kdbx1[11] = 0;
    QCOMPARE(ReadKeePassFile(kdbx1, FixtureKey()).error, KdbxError::UnsupportedVersion);
}

namespace {

// The offset of the 8 bytes of the AES rounds in a header: KDBX 3.1 keeps them in a field
// of their own, KDBX 4 as the UInt64 "R" of the key derivation's parameters.
qsizetype AesRoundsOffset(const QByteArray &bytes)
{
    if (bytes.at(10) == 4) {
        const qsizetype entry = bytes.indexOf(QByteArray::fromHex("050100000052"
                                                                  "08000000"));
        return entry < 0 ? -1 : entry + 10;
    }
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
    QVERIFY(offset > 0);
    qToLittleEndian(rounds, bytes.data() + offset);
    // Refused before any round is run: the test would otherwise take years.
    const KdbxXmlRead read = ReadKeePassFile(bytes, FixtureKey());
    QCOMPARE(read.error, KdbxError::KdfTooCostly);
    QVERIFY(KdbxErrorText(read.error, file).contains(QStringLiteral("2,000,000,000 rounds")));
}

void TestKeePassFile::writtenFileReadsBack()
{
    const KdbxXmlRead original
        = ReadKeePassFile(Fixture(QStringLiteral("rich.kdbx")), FixtureKey());
    QCOMPARE(original.error, KdbxError::None);
    const QByteArray written = WriteKeePassFile(original.database, FixtureKey(), QuickParameters());
    QVERIFY(written.startsWith(QByteArray::fromHex("03d9a29a67fb4bb5")));
    const KdbxXmlRead read = ReadKeePassFile(written, FixtureKey());
    QCOMPARE(read.error, KdbxError::None);
    const KdbxGroup *internet = FindGroup(read.database.root, QStringLiteral("Internet"));
    QVERIFY(internet);
    const KdbxEntry *shop = FindEntry(*internet, QStringLiteral("Example \"Shop\""));
    QVERIFY(shop);
    const KdbxEntry *before
        = FindEntry(*FindGroup(original.database.root, QStringLiteral("Internet")),
                    QStringLiteral("Example \"Shop\""));
    QCOMPARE(shop->fields, before->fields);
    QCOMPARE(shop->history.size(), before->history.size());
    QCOMPARE(shop->attachments.size(), 1);
    QCOMPARE(shop->attachments.at(0).data, Fixture(QStringLiteral("attachment.txt")));
    QCOMPARE(ReadKeePassFile(written, KdbxKey(QStringLiteral("other"))).error, KdbxError::WrongKey);
}

QTEST_GUILESS_MAIN(TestKeePassFile)
#include "tst_KeePassFile.moc"
