/*
 * Checks that a packed text in a given code page unpacks to the right UTF-8, and that bytes which
 * are no such payload are refused. The good rows go through SafeCodec::PackBytes first, while the
 * bad rows reach UnpackTextUtf8 as damaged or made-up payloads.
 */
#include "storage/SafeCodec.h"
#include "storage/SafeTextUtf8.h"

#include <QTest>

#include <QtEndian>

class TestSafeTextUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void textReadsAsUtf8_data();
    void textReadsAsUtf8();
    void notAPayload_data();
    void notAPayload();
};

void TestSafeTextUtf8::textReadsAsUtf8_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("textBytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1252 accents and euro")
        << 1252 << QByteArray("<a>caf\xE9 \x80</a>") << QStringLiteral("<a>café €</a>");
    QTest::newRow("1251 Cyrillic")
        << 1251 << QByteArray("<a>\xCF\xF0\xE8</a>") << QStringLiteral("<a>При</a>");
    QTest::newRow("874 Thai") << 874 << QByteArray("\xA1") << QStringLiteral("ก");
    // A byte the code page leaves undefined reads as the control character of its number.
    QTest::newRow("1252 undefined byte")
        << 1252 << QByteArray("x\x81") << QStringLiteral("x\u0081");
    // The length 9 counts 4 + 1 + 4 bytes; without it QByteArray would stop at the zero and the
    // second element would never reach the test.
    QTest::newRow("cut at the first zero byte")
        << 1252 << QByteArray("<a/>\0<b/>", 9) << QStringLiteral("<a/>");
    QTest::newRow("empty text") << 1252 << QByteArray() << QString();
}

void TestSafeTextUtf8::textReadsAsUtf8()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, textBytes);
    QFETCH(QString, text);
    const CodePage page = *CodePageFromNumber(codePage);
    const QByteArray payload = SafeCodec::PackBytes(textBytes);
    const UnpackBytesResult utf8 = UnpackTextUtf8(payload, page);
    QVERIFY(utf8.Ok());
    QCOMPARE(utf8.bytes, text.toUtf8());
}

void TestSafeTextUtf8::notAPayload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QByteArray claimsTooMuch = SafeCodec::PackBytes("<a/>");
    // The payload starts with its text length in four little-endian bytes. This claims 4294967295
    // bytes for a text of four.
    qToLittleEndian<quint32>(0xFFFFFFFFu, claimsTooMuch.data());
    QByteArray cutStream = SafeCodec::PackBytes(QByteArray(200, 'x'));
    // The length still says 200, but the stream behind it is no longer complete.
    cutStream.chop(4);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("shorter than the length") << QByteArray("\x01\x00", 2);
    // The length 4 is right for the text, but the text follows uncompressed.
    QTest::newRow("no zlib stream") << QByteArray("\x04\x00\x00\x00<a/>", 8);
    QTest::newRow("length beyond any inflation") << claimsTooMuch;
    QTest::newRow("cut stream") << cutStream;
}

void TestSafeTextUtf8::notAPayload()
{
    QFETCH(QByteArray, payload);
    QCOMPARE(UnpackTextUtf8(payload, kDefaultCodePage).error, CodecError::NotSafePayload);
}

QTEST_GUILESS_MAIN(TestSafeTextUtf8)
#include "tst_SafeTextUtf8.moc"
