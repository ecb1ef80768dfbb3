/*
 * Checks SecretTransport without a bus by opening both ends of an exchange in one process. Open
 * takes the algorithm, the other side's public key and, in the exchange test, a fixed private
 * exponent, so that the two ends can be matched. What one end encrypts goes to the other together
 * with the parameters that Encrypt filled in. The remaining tests feed Open and Decrypt input of
 * wrong value or length, which must give an empty result.
 */
#include "keyring/SecretTransport.h"

#include <QTest>

// The encrypted transport against a second keyring side acting as the client: both derive
// the same key, so what one encrypts the other reads; a bad key or padding is refused.
class tst_SecretTransport : public QObject
{
    Q_OBJECT
private slots:
    void PlainPassesSecretsAsTheyAre()
    {
        const auto plain = SecretTransport::Open(SecretTransport::kPlain, {});
        QVERIFY(plain);
        QVERIFY(plain->Output().isEmpty());
        // Starts out filled to show that Encrypt clears it: a plain session has no parameters to
        // send, and old bytes must not go out with the secret.
        QByteArray parameters = "x";
        QCOMPARE(plain->Encrypt("secret", &parameters), QByteArray("secret"));
        QVERIFY(parameters.isEmpty());
        QCOMPARE(*plain->Decrypt({}, "secret"), QByteArray("secret"));
    }

    void BothSidesOfTheExchangeShareTheKey_data()
    {
        QTest::addColumn<QByteArray>("secret");
        // The lengths sit around the 16-byte block. Padding always adds at least one byte, so 0
        // and 15 bytes seal to 16, while 16 bytes seal to 32.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one block less one") << QByteArray(15, 'a');
        QTest::newRow("one block") << QByteArray(16, 'b');
        QTest::newRow("text") << QByteArray("correct horse battery staple \xc3\xa9");
    }
    void BothSidesOfTheExchangeShareTheKey()
    {
        QFETCH(QByteArray, secret);
        const QString dh = SecretTransport::kDiffieHellman;
        const QByteArray a(32, '\x5a'), b(32, '\x3c');
        // Each side's public key: two to the power of its exponent, which an exponent of
        // one with the generator as the other's key gives.
        const QByteArray generator(1, '\x02');
        const QByteArray publicA = SecretTransport::Open(dh, generator, a)->Output();
        const QByteArray publicB = SecretTransport::Open(dh, generator, b)->Output();
        QCOMPARE(publicA.size(), 128);
        // Each side raises the other's public key to its own exponent, and both reach two to the
        // power a times b.
        const auto keyring = SecretTransport::Open(dh, publicA, b);
        const auto client = SecretTransport::Open(dh, publicB, a);
        QVERIFY(keyring && client);
        // The public key depends on the side's own exponent alone, so it is the same as when the
        // generator stood in for the other key.
        QCOMPARE(keyring->Output(), publicB);
        QByteArray iv;
        const QByteArray sealed = keyring->Encrypt(secret, &iv);
        QCOMPARE(iv.size(), 16);
        QCOMPARE(sealed.size(), (secret.size() / 16 + 1) * 16);
        QCOMPARE(*client->Decrypt(iv, sealed), secret);
        // Another exchange has another key.
        const auto stranger = SecretTransport::Open(dh, publicB, QByteArray(32, '\x11'));
        const auto opened = stranger->Decrypt(iv, sealed);
        // A wrong key mostly leaves bad padding, which is refused, but by chance the padding can
        // look right. Either outcome passes, as long as the secret does not come out.
        QVERIFY(!opened || *opened != secret);
    }

    void RefusesWhatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("unknown algorithm")
            << QStringLiteral("dh-ietf2048-sha256") << QByteArray("x");
        QTest::newRow("no key") << SecretTransport::kDiffieHellman << QByteArray();
        // One to any power is one, so such a key would give a shared key that anybody can tell.
        QTest::newRow("key of one") << SecretTransport::kDiffieHellman << QByteArray(1, '\x01');
        QTest::newRow("key too long") << SecretTransport::kDiffieHellman << QByteArray(129, '\x05');
        // The largest number that 128 bytes can hold, so it cannot be below a modulus of that
        // length.
        QTest::newRow("key of the prime")
            << SecretTransport::kDiffieHellman << QByteArray(128, '\xff');
    }
    void RefusesWhatCannotBeUsed()
    {
        QFETCH(QString, algorithm);
        QFETCH(QByteArray, input);
        QVERIFY(!SecretTransport::Open(algorithm, input));
    }

    void RefusesBadCipherText_data()
    {
        QTest::addColumn<QByteArray>("iv");
        QTest::addColumn<QByteArray>("value");
        // Each row breaks one rule of length: an IV of 16 bytes, at least one block, and whole
        // blocks only. 20 bytes are one block and 4 over.
        QTest::newRow("short iv") << QByteArray(8, '\0') << QByteArray(16, 'x');
        QTest::newRow("no blocks") << QByteArray(16, '\0') << QByteArray();
        QTest::newRow("part of a block") << QByteArray(16, '\0') << QByteArray(20, 'x');
    }
    void RefusesBadCipherText()
    {
        QFETCH(QByteArray, iv);
        QFETCH(QByteArray, value);
        // The key is one byte of value 2, a number that Open accepts, so the refusal has to come
        // from Decrypt.
        const auto side = SecretTransport::Open(SecretTransport::kDiffieHellman, QByteArray(1, 2));
        QVERIFY(!side->Decrypt(iv, value));
    }
};

// These are plain function calls, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(tst_SecretTransport)
#include "tst_SecretTransport.moc"
