// Known answers through our wrappers over libsodium: Argon2id from libsodium's own test
// vectors, XChaCha20-Poly1305 from the published AEAD_XChaCha20_Poly1305 example.
#include "storage/StrongCrypto.h"

#include "StorageTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace StorageTest;

namespace {

// fromHex skips characters that are not hex digits, so a typing error gives a shorter value, not a
// failure.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// The example of the XChaCha20-Poly1305 construction's description (its appendix A.3.1).
const QByteArray kKey = Hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
const QByteArray kNonce = Hex("404142434445464748494a4b4c4d4e4f5051525354555657");
const QByteArray kAdditional = Hex("50515253c0c1c2c3c4c5c6c7");
const QByteArray kMessage = "Ladies and Gentlemen of the class of '99: If I could offer you "
                            "only one tip for the future, sunscreen would be it.";
// 114 bytes of ciphertext, as long as the message, then the 16-byte tag: 130 in all.
const QByteArray kSealed = Hex("bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb"
                               "731c7f1b0b4aa6440bf3a82f4eda7e39ae64c6708c54c216cb96b72e1213b452"
                               "2f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff9"
                               "21f9664c97637da9768812f615c68b13b52e"
                               "c0875924c1c7987947deafd8780acf49");

// The key goes over as a bare pointer with no length, so the array must hold the 32 bytes of an
// XChaCha20 key and must outlive the call.
const unsigned char *KeyBytes(const QByteArray &key)
{
    return reinterpret_cast<const unsigned char *>(key.constData());
}

} // namespace

class TestStrongCrypto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void argon2idGivesKnownAnswers_data();
    void argon2idGivesKnownAnswers();
    void argon2idRefusesWhatItCannotTake_data();
    void argon2idRefusesWhatItCannotTake();
    void sealGivesTheKnownCiphertext();
    void openRefusesAnyChange_data();
    void openRefusesAnyChange();
    void randomBytesDiffer();
};

// QTest runs this first and skips the other tests if it fails, so a library that cannot start is
// reported once, not as a string of wrong answers.
void TestStrongCrypto::initTestCase()
{
    QVERIFY(StrongCrypto::Available());
}

void TestStrongCrypto::argon2idGivesKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<quint32>("passes");
    QTest::addColumn<quint32>("memoryKiB");
    QTest::addColumn<QByteArray>("output");
    const QJsonArray vectors
        = QJsonDocument::fromJson(
              ReadTestData(QStringLiteral(COFFREL_SOURCE_DIR "/tests/data/strong/"
                                                             "argon2id-vectors.json")))
              .array();
    // A file that is not a JSON array also ends up as an empty array, so this catches a broken
    // file as well as an empty one.
    QVERIFY(!vectors.isEmpty());
    for (const QJsonValue &value : vectors) {
        const QJsonObject vector = value.toObject();
        QTest::newRow(qPrintable(vector["name"].toString()))
            << QByteArray::fromHex(vector["password"].toString().toLatin1())
            << QByteArray::fromHex(vector["salt"].toString().toLatin1())
            << quint32(vector["passes"].toInt()) << quint32(vector["memoryKiB"].toInt())
            << QByteArray::fromHex(vector["output"].toString().toLatin1());
    }
}

void TestStrongCrypto::argon2idGivesKnownAnswers()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(quint32, passes);
    QFETCH(quint32, memoryKiB);
    QFETCH(QByteArray, output);
    // Argon2 hashes the wanted output length along with its input, so each vector must be derived
    // at its own full length; the start of a longer result would not match.
    QByteArray derived(output.size(), '\0');
    QVERIFY(StrongCrypto::DeriveArgon2id(password, salt, passes, memoryKiB,
                                         reinterpret_cast<unsigned char *>(derived.data()),
                                         derived.size()));
    QCOMPARE(derived.toHex(), output.toHex());
}

void TestStrongCrypto::argon2idRefusesWhatItCannotTake_data()
{
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<quint32>("passes");
    QTest::addColumn<quint32>("memoryKiB");
    // Valid on its own, so the rows that use it are refused for the passes or the memory alone.
    const QByteArray salt(16, 's');
    QTest::newRow("salt of 15 bytes") << QByteArray(15, 's') << 1u << 8u;
    // libsodium takes the salt as a pointer to 16 bytes and is not told its length, so the wrapper
    // itself has to notice one byte too many.
    QTest::newRow("salt of 17 bytes") << QByteArray(17, 's') << 1u << 8u;
    QTest::newRow("no passes") << salt << 0u << 8u;
    QTest::newRow("memory under 8 KiB") << salt << 1u << 7u;
}

void TestStrongCrypto::argon2idRefusesWhatItCannotTake()
{
    QFETCH(QByteArray, salt);
    QFETCH(quint32, passes);
    QFETCH(quint32, memoryKiB);
    unsigned char output[32];
    QVERIFY(!StrongCrypto::DeriveArgon2id("password", salt, passes, memoryKiB, output, 32));
}

void TestStrongCrypto::sealGivesTheKnownCiphertext()
{
    const QByteArray sealed = StrongCrypto::Seal(kMessage, kAdditional, kNonce, KeyBytes(kKey));
    QCOMPARE(sealed.toHex(), kSealed.toHex());
    // Opens the published bytes and not the result above, so opening is checked against the known
    // answer independently of sealing.
    const std::optional<QByteArray> opened
        = StrongCrypto::Open(kSealed, kAdditional, kNonce, KeyBytes(kKey));
    QVERIFY(opened);
    QCOMPARE(*opened, kMessage);
}

void TestStrongCrypto::openRefusesAnyChange_data()
{
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<QByteArray>("additional");
    QTest::addColumn<QByteArray>("nonce");
    QTest::addColumn<QByteArray>("key");
    // Takes the array by value, so the shared constants stay as they are. One bit changes: the
    // first ciphertext byte bd becomes bc.
    const auto flipped = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    QTest::newRow("first ciphertext byte") << flipped(kSealed, 0) << kAdditional << kNonce << kKey;
    QTest::newRow("last tag byte")
        << flipped(kSealed, kSealed.size() - 1) << kAdditional << kNonce << kKey;
    QTest::newRow("additional data") << kSealed << flipped(kAdditional, 5) << kNonce << kKey;
    // Additional data is not encrypted, but the tag covers it, so leaving it out must fail like
    // changing it.
    QTest::newRow("no additional data") << kSealed << QByteArray() << kNonce << kKey;
    QTest::newRow("nonce") << kSealed << kAdditional << flipped(kNonce, 23) << kKey;
    QTest::newRow("key") << kSealed << kAdditional << kNonce << flipped(kKey, 31);
    // 129 bytes are left; the last 16 of them are then taken for the tag, one byte too early.
    QTest::newRow("cut tag") << kSealed.left(kSealed.size() - 1) << kAdditional << kNonce << kKey;
    // 15 bytes cannot even hold the tag, so there is no ciphertext length to work out and the call
    // has to refuse.
    QTest::newRow("shorter than a tag") << kSealed.left(15) << kAdditional << kNonce << kKey;
}

void TestStrongCrypto::openRefusesAnyChange()
{
    QFETCH(QByteArray, cipher);
    QFETCH(QByteArray, additional);
    QFETCH(QByteArray, nonce);
    QFETCH(QByteArray, key);
    QVERIFY(!StrongCrypto::Open(cipher, additional, nonce, KeyBytes(key)));
}

void TestStrongCrypto::randomBytesDiffer()
{
    const QByteArray first = StrongCrypto::RandomBytes(24);
    QCOMPARE(first.size(), 24);
    // Two random draws of 24 bytes agree with a chance of 2^-192, so equality means that the
    // generator repeats itself.
    QVERIFY(first != StrongCrypto::RandomBytes(24));
}

QTEST_GUILESS_MAIN(TestStrongCrypto)
#include "tst_StrongCrypto.moc"
