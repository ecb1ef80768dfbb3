// Strong safes on disk: round trips and conversions, the header's checks, damage, and an
// independent reader and writer.
#include "storage/SafeFile.h"
#include "storage/StrongFile.h"

#include "StorageTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace StorageTest;

namespace {

// Holds an umlaut, a symbol outside Latin-1 and spaces, so writer and reader must agree on how a
// password becomes bytes.
const QString kPassword = QStringLiteral("Pässwort ☂ 1");
// The least the format allows: each derivation here takes a moment only.
constexpr quint32 kSmallMemoryKiB = 8;
constexpr quint32 kSmallPasses = 1;

// No single-byte code page holds all of these characters, so a legacy save needs character
// references for some of them. The key and the clef lie beyond U+FFFF and take four bytes in
// UTF-8, and the escaped ampersand must stay escaped.
const QByteArray kWideText
    = QByteArrayLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Почта ✉\" Descr=\"\">"
                        "<Card Name=\"Шифр 🔑\"><Value Name=\"Password\">€ &amp; 𝄞</Value>"
                        "</Card></Category></Cards></Wallet>");

SafeKey SmallStrongKey(const QString &password = kPassword)
{
    return SafeKey::ForNewPassword(password, StrongParameters::Fresh(kSmallMemoryKiB, kSmallPasses))
        .value();
}

SafeKey KeyOf(SafeFormat format)
{
    return format == SafeFormat::Strong ? SmallStrongKey() : SafeKey::Legacy(kPassword);
}

// qFatal ends the whole program. Otherwise a mistake in a test text could pass unseen, as two
// empty documents that compare equal.
SafeDocument Parsed(const QByteArray &utf8)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
        qFatal("test text does not parse");
    return document;
}

// Takes a copy, so the caller's bytes stay intact for the next row. XOR with 1 changes the byte
// whatever its value.
QByteArray Flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

// A strong file whose payload is exactly `payload`, sealed the way the format says.
QByteArray SealedPayload(const QByteArray &payload, const StrongKey &key)
{
    // One nonce serves both the header and the seal. A reader takes it from the header, so drawing
    // it twice would make a file that nobody can open.
    const QByteArray nonce = StrongCrypto::RandomBytes(StrongCrypto::kNonceSize);
    const QByteArray header = StrongCodec::HeaderBytes(key.Parameters(), nonce);
    return header + StrongCrypto::Seal(payload, header, nonce, key.Data());
}

// Overwrites the two costs in a finished file without sealing it again. With changed costs the
// result no longer fits its seal, so it only suits checks made before the decryption.
QByteArray WithParameters(QByteArray file, quint32 memoryKiB, quint32 passes)
{
    qToLittleEndian<quint32>(memoryKiB, file.data() + StrongCodec::kMemoryOffset);
    qToLittleEndian<quint32>(passes, file.data() + StrongCodec::kPassesOffset);
    return file;
}

} // namespace

Q_DECLARE_METATYPE(SafeFormat)

class TestStrongFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keptStrongSafeOpens();
    void roundTripKeepsTheText_data();
    void roundTripKeepsTheText();
    void conversionKeepsTheText_data();
    void conversionKeepsTheText();
    void savesKeepTheKeyAndChangeTheNonce();
    void newPasswordGetsTheDefaultCost();
    void passesFollowTheMedianTimings_data();
    void passesFollowTheMedianTimings();
    void damageIsRefused_data();
    void damageIsRefused();
    void limitsAreCheckedBeforeDeriving_data();
    void limitsAreCheckedBeforeDeriving();
    void badPayloadIsRefused_data();
    void badPayloadIsRefused();
    void independentReaderOpensOurSafe();
    void ourReaderOpensAnIndependentSafe();
    void failedSaveKeepsThePreviousFile();
    void textOverTheLimitIsNotWritten();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString Path(const QString &name) const { return m_folder->filePath(name); }
    QString SavedSafe(const QByteArray &text, SafeFormat format);
};

// Called before each test function and again before each data row, so a file left by one row
// cannot help the next to pass.
void TestStrongFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// The file name is fixed, so a second call in the same test replaces the first safe. Failure goes
// to qFatal because QVERIFY returns without a value and cannot be used in a function that returns
// one.
QString TestStrongFile::SavedSafe(const QByteArray &text, SafeFormat format)
{
    const QString path = Path(QStringLiteral("safe.cfl"));
    const SaveResult saved = SaveSafeFile(Parsed(text), path, KeyOf(format));
    if (!saved.Ok())
        qFatal("cannot save the test safe");
    return path;
}

void TestStrongFile::keptStrongSafeOpens()
{
    const QString path = QStringLiteral(COFFREL_SOURCE_DIR "/tests/data/strong/small-safe.cfl");
    const QByteArray text = ReadTestData(VectorPath(QStringLiteral("small-safe.xml")));
    QVERIFY(StrongCodec::HasMagic(ReadTestData(path)));
    const OpenResult opened = OpenSafeFile(path, QStringLiteral("test"));
    QCOMPARE(opened.error, OpenError::None);
    QCOMPARE(opened.Format(), SafeFormat::Strong);
    QCOMPARE(opened.document.XmlUtf8(), Parsed(text).XmlUtf8());
    // The comparison above parses both sides and would hide a difference in the raw text. This one
    // holds the stored text to the XML file byte for byte.
    const StrongFileText stored = ReadStrongSafeText(path, QStringLiteral("test"));
    QCOMPARE(stored.utf8, text);
}

void TestStrongFile::roundTripKeepsTheText_data()
{
    QTest::addColumn<SafeFormat>("format");
    QTest::addColumn<QByteArray>("text");
    const QByteArray small = ReadTestData(VectorPath(QStringLiteral("small-safe.xml")));
    const QByteArray empty = ReadTestData(VectorPath(QStringLiteral("empty-safe.xml")));
    // Two formats times three texts give six rows, and each row's name starts with its format.
    for (const SafeFormat format : {SafeFormat::Legacy, SafeFormat::Strong}) {
        const char *name = format == SafeFormat::Strong ? "strong" : "legacy";
        QTest::addRow("%s, small safe", name) << format << small;
        QTest::addRow("%s, empty safe", name) << format << empty;
        QTest::addRow("%s, letters beyond the code page", name) << format << kWideText;
    }
}

void TestStrongFile::roundTripKeepsTheText()
{
    QFETCH(SafeFormat, format);
    QFETCH(QByteArray, text);
    const QString path = SavedSafe(text, format);
    // The format must be recognizable from the file alone, before a password is given.
    QCOMPARE(IsStrongSafeFile(path), format == SafeFormat::Strong);
    const OpenResult opened = OpenSafeFile(path, kPassword);
    QCOMPARE(opened.error, OpenError::None);
    QCOMPARE(opened.Format(), format);
    QCOMPARE(opened.document.XmlUtf8(), Parsed(text).XmlUtf8());
}

void TestStrongFile::conversionKeepsTheText_data()
{
    QTest::addColumn<SafeFormat>("from");
    QTest::addColumn<SafeFormat>("to");
    QTest::newRow("legacy to strong") << SafeFormat::Legacy << SafeFormat::Strong;
    QTest::newRow("strong to legacy") << SafeFormat::Strong << SafeFormat::Legacy;
}

void TestStrongFile::conversionKeepsTheText()
{
    QFETCH(SafeFormat, from);
    QFETCH(SafeFormat, to);
    const QString path = SavedSafe(kWideText, from);
    const OpenResult before = OpenSafeFile(path, kPassword);
    QVERIFY(before.Ok());
    // Saves over the file that was just opened, so the old format has to be replaced completely.
    // Only the key tells SaveSafeFile which format to write.
    QVERIFY(SaveSafeFile(before.document, path, KeyOf(to)).Ok());
    const OpenResult after = OpenSafeFile(path, kPassword);
    QCOMPARE(after.error, OpenError::None);
    QCOMPARE(after.Format(), to);
    QCOMPARE(IsStrongSafeFile(path), to == SafeFormat::Strong);
    QCOMPARE(after.document.XmlUtf8(), before.document.XmlUtf8());
}

// A later save with the opened key must keep the salt and the costs, since the key was derived
// from them, but must draw a new nonce. Ciphers of this kind generally lose their protection when
// one key seals two texts under the same nonce.
void TestStrongFile::savesKeepTheKeyAndChangeTheNonce()
{
    const QString path = SavedSafe(kWideText, SafeFormat::Strong);
    const OpenResult opened = OpenSafeFile(path, kPassword);
    QVERIFY(opened.Ok());
    QVERIFY(opened.key.Strong());
    const QByteArray first = ReadBytes(path);
    // Passes on the key that came from opening the file; a key made by SmallStrongKey() would
    // bring its own parameters.
    QVERIFY(SaveSafeFile(opened.document, path, opened.key).Ok());
    const QByteArray second = ReadBytes(path);
    QVERIFY(StrongCodec::HasMagic(second));
    const StrongHeaderResult a = StrongCodec::ReadHeader(first);
    const StrongHeaderResult b = StrongCodec::ReadHeader(second);
    QVERIFY(a.Ok() && b.Ok());
    QCOMPARE(b.header.parameters.salt, a.header.parameters.salt);
    QCOMPARE(b.header.parameters.memoryKiB, kSmallMemoryKiB);
    QCOMPARE(b.header.parameters.passes, kSmallPasses);
    QVERIFY(b.header.nonce != a.header.nonce);
    const OpenResult reopened = OpenSafeFile(path, kPassword);
    QCOMPARE(reopened.error, OpenError::None);
    QCOMPARE(reopened.document.XmlUtf8(), opened.document.XmlUtf8());
}

void TestStrongFile::newPasswordGetsTheDefaultCost()
{
    const std::optional<SafeKey> key = SafeKey::ForNewPassword(SafeFormat::Strong, kPassword);
    QVERIFY(key && key->Strong());
    const StrongParameters &parameters = key->Strong()->Parameters();
    QCOMPARE(parameters.memoryKiB, StrongParameters::kDefaultMemoryKiB);
    // The number of passes can depend on how fast the machine is, so only its range is checked,
    // while the memory has one fixed value.
    QVERIFY(parameters.passes >= StrongParameters::kLeastDefaultPasses);
    QVERIFY(parameters.passes <= StrongParameters::kMostPasses);
    QCOMPARE(parameters.salt.size(), StrongParameters::kSaltSize);
    QVERIFY(parameters.salt != SmallStrongKey().Strong()->Parameters().salt);
}

void TestStrongFile::passesFollowTheMedianTimings_data()
{
    // Timings in milliseconds of derivations with one pass and with two; the target is 500.
    QTest::addColumn<QList<double>>("onePass");
    QTest::addColumn<QList<double>>("twoPasses");
    QTest::addColumn<quint32>("passes");
    const QList<double> steadyOne = {50, 50, 50, 50, 50};
    const QList<double> steadyTwo = {75, 75, 75, 75, 75};
    // The medians are 50 and 75, so a later pass costs 25. After the first pass 450 ms remain,
    // which pay for 18 more: 1 + 450 / 25 = 19.
    QTest::newRow("steady machine") << steadyOne << steadyTwo << 19u;
    // Sorted, these are 49, 50, 50, 250, 300. The median is still 50, where the mean would be
    // about 140 and lead to far fewer passes.
    QTest::newRow("busy moments in one pass")
        << QList<double>{50, 300, 49, 50, 250} << steadyTwo << 19u;
    QTest::newRow("busy moments in two passes")
        << steadyOne << QList<double>{75, 400, 74, 75, 900} << 19u;
    QTest::newRow("busy moments in both")
        << QList<double>{180, 50, 50, 50, 51} << QList<double>{75, 75, 75, 260, 74} << 19u;
    // The difference is only 2 ms, which would give 226 passes. The expected 37 counts a later
    // pass as at least a quarter of the first: 50 / 4 = 12.5, and 1 + 450 / 12.5 = 37.
    QTest::newRow("later pass nearly free")
        << steadyOne << QList<double>{52, 52, 52, 52, 52} << 37u;
    // The difference is negative here, so the quarter applies again: 60 / 4 = 15, and 440 / 15
    // rounds down to 29 further passes.
    QTest::newRow("two passes faster than one")
        << QList<double>{60, 60, 60} << QList<double>{50, 50, 50} << 30u;
    // The difference of 150 would give only 4 passes. A later pass counts as no dearer than the
    // first, so the result is 1 + 450 / 50 = 10.
    QTest::newRow("later pass dearer than the first")
        << steadyOne << QList<double>{200, 200, 200, 200, 200} << 10u;
    // After the first pass 100 ms remain, less than the 300 of another one. That would leave a
    // single pass, but the least is 2.
    QTest::newRow("slow machine keeps the least")
        << QList<double>{400, 400, 400} << QList<double>{700, 700, 700} << 2u;
    // The sum gives 1 + 498 / 0.5 = 997 passes. A safe with that many would be refused when
    // opened, so the result stops at the limit.
    QTest::newRow("fast machine stops at the most a reader accepts")
        << QList<double>{2, 2, 2} << QList<double>{2.5, 2.5, 2.5} << StrongParameters::kMostPasses;
    // A timing of 0 stands for a derivation that failed. The median would still be 50, so a single
    // zero has to be noticed separately.
    QTest::newRow("failed derivation keeps the least")
        << QList<double>{50, 0, 50} << steadyTwo << 2u;
    QTest::newRow("no timings keep the least") << QList<double>{} << QList<double>{} << 2u;
}

void TestStrongFile::passesFollowTheMedianTimings()
{
    QFETCH(QList<double>, onePass);
    QFETCH(QList<double>, twoPasses);
    QFETCH(quint32, passes);
    QCOMPARE(StrongParameters::PassesFromTimings(onePass, twoPasses), passes);
}

void TestStrongFile::damageIsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    const QString path = SavedSafe(kWideText, SafeFormat::Strong);
    const QByteArray file = ReadBytes(path);
    const qsizetype cipher = StrongCodec::kHeaderSize;
    // The number fields are little-endian, so offset + 3 is the highest byte, and flipping its
    // lowest bit adds 16777216 to the value: far over the limits. In the low byte, memory goes
    // from 8 to 9, which is still allowed but derives another key, and passes go from 1 to 0,
    // below the least.
    const QList<std::pair<const char *, qsizetype>> flips = {
        {"magic, first byte", 0},
        {"magic, last byte", 7},
        {"version", StrongCodec::kVersionOffset},
        {"memory", StrongCodec::kMemoryOffset},
        {"memory, high byte", StrongCodec::kMemoryOffset + 3},
        {"passes", StrongCodec::kPassesOffset},
        {"passes, high byte", StrongCodec::kPassesOffset + 3},
        {"salt", StrongCodec::kSaltOffset + 5},
        {"nonce", StrongCodec::kNonceOffset + 11},
        {"first ciphertext byte", cipher},
        {"last tag byte", file.size() - 1},
    };
    for (const auto &[name, at] : flips)
        QTest::addRow("flipped %s", name) << Flipped(file, at);
    // Each number is how many bytes are kept, so "last byte" drops just one. The cuts at 0 and 7
    // leave no whole magic, and from 8 on the file still counts as a strong one.
    const QList<std::pair<const char *, qsizetype>> cuts = {
        {"empty", 0},
        {"inside the magic", 7},
        {"after the magic", 8},
        {"after the version", StrongCodec::kMemoryOffset},
        {"after the memory", StrongCodec::kPassesOffset},
        {"after the passes", StrongCodec::kSaltOffset},
        {"after the salt", StrongCodec::kNonceOffset},
        {"after the header", StrongCodec::kHeaderSize},
        {"inside the tag", StrongCodec::kHeaderSize + StrongCrypto::kTagSize - 1},
        {"a tag and no payload", StrongCodec::kHeaderSize + StrongCrypto::kTagSize},
        {"last byte", file.size() - 1},
    };
    for (const auto &[name, at] : cuts)
        QTest::addRow("cut %s", name) << file.left(at);
    // The tag is the last thing in the file, so an added byte shifts what is read as the tag.
    QTest::newRow("a byte more") << file + '\0';
}

void TestStrongFile::damageIsRefused()
{
    QFETCH(QByteArray, file);
    const QString path = Path(QStringLiteral("damaged.cfl"));
    WriteBytes(path, file);
    const OpenResult opened = OpenSafeFile(path, kPassword);
    // Without its magic the file is read as the fixed format, which reports what DES-CBC
    // finds; "Password is incorrect." nearly always, "File cannot be opened" at worst.
    if (!StrongCodec::HasMagic(file) && opened.error == OpenError::NotSafePayload)
        return;
    // Damage anywhere in a strong file gives the same answer as a wrong password, even when the
    // header alone shows that something is off.
    QCOMPARE(opened.error, OpenError::WrongPasswordOrDamaged);
    QVERIFY(opened.document.IsNull());
    QVERIFY(!opened.key.Strong());
}

void TestStrongFile::limitsAreCheckedBeforeDeriving_data()
{
    QTest::addColumn<quint32>("memoryKiB");
    QTest::addColumn<quint32>("passes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("least memory and passes") << 8u << 1u << true;
    // 64 * 1024 KiB is 64 MiB. The limits run from 8 to 65536 KiB and from 1 to 100 passes, both
    // ends included, and each refused row breaks just one of them.
    QTest::newRow("most memory and passes") << 64u * 1024u << 100u << true;
    QTest::newRow("memory under 8 KiB") << 7u << 1u << false;
    QTest::newRow("memory over 64 MiB") << 64u * 1024u + 1u << 1u << false;
    QTest::newRow("1 GiB and one pass") << 1024u * 1024u << 1u << false;
    // This many KiB is almost 4 TiB, and the number of bytes no longer fits in 32 bits. The check
    // has to come before any such conversion or allocation.
    QTest::newRow("largest memory field") << 0xFFFFFFFFu << 1u << false;
    QTest::newRow("no passes") << 8u << 0u << false;
    QTest::newRow("101 passes") << 8u << 101u << false;
    QTest::newRow("largest passes field") << 8u << 0xFFFFFFFFu << false;
}

void TestStrongFile::limitsAreCheckedBeforeDeriving()
{
    QFETCH(quint32, memoryKiB);
    QFETCH(quint32, passes);
    QFETCH(bool, accepted);
    // The safe is sealed at the small costs and gets the row's costs afterwards, so making the
    // file stays quick even for the largest values.
    const QByteArray file = WithParameters(StrongCodec::Seal(kWideText, *SmallStrongKey().Strong()),
                                           memoryKiB, passes);
    const StrongHeaderResult header = StrongCodec::ReadHeader(file);
    QCOMPARE(header.error, accepted ? StrongError::None : StrongError::OverLimits);
    if (accepted)
        return; // deriving under the largest limits is the reader's right, but slow here
    const StrongTextResult opened = StrongCodec::Open(file, kPassword);
    // The codec names the exact reason, while OpenSafeFile reports such a file as
    // WrongPasswordOrDamaged, as the "memory, high byte" row of damageIsRefused shows.
    QCOMPARE(opened.error, StrongError::OverLimits);
    QVERIFY(!opened.key);
}

void TestStrongFile::badPayloadIsRefused_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<StrongError>("error");
    const QByteArray good = StrongCodec::PackText(kWideText);
    // Copies the good payload and replaces only the length, which fills its first eight bytes in
    // little-endian order. The compressed text behind it stays valid, so the length alone decides
    // the row.
    const auto withLength = [&good](quint64 length) {
        QByteArray payload = good;
        qToLittleEndian<quint64>(length, payload.data());
        return payload;
    };
    // This row shows that SealedPayload itself makes files that open, so the other rows fail
    // because of their payload and not their seal.
    QTest::newRow("the writer's payload") << good << StrongError::None;
    QTest::newRow("length one short")
        << withLength(kWideText.size() - 1) << StrongError::NotSafePayload;
    QTest::newRow("length one more")
        << withLength(kWideText.size() + 1) << StrongError::NotSafePayload;
    QTest::newRow("length beyond the limit")
        << withLength(StrongCodec::kLargestText + 1) << StrongError::NotSafePayload;
    // Adding even 1 to this length wraps round to 0, so it has to be compared with the limit
    // before any arithmetic.
    QTest::newRow("length of 2^64 - 1") << withLength(~quint64(0)) << StrongError::NotSafePayload;
    QTest::newRow("not a zlib stream")
        << QByteArray(8, '\0') + "not zlib" << StrongError::NotSafePayload;
    QTest::newRow("shorter than the length") << QByteArray(7, '\0') << StrongError::NotSafePayload;
    // Authentic, but not the UTF-8 the format holds: an export would print bytes that no
    // import reads back.
    QTest::newRow("a Latin-1 byte")
        << StrongCodec::PackText("<Wallet><Cards><Card Name=\"caf\xe9\"/></Cards></Wallet>")
        << StrongError::NotSafePayload;
    // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 does not allow on its own.
    QTest::newRow("an encoded surrogate")
        << StrongCodec::PackText("<Wallet><Cards><Card Name=\"\xed\xa0\x80\"/></Cards></Wallet>")
        << StrongError::NotSafePayload;
}

void TestStrongFile::badPayloadIsRefused()
{
    QFETCH(QByteArray, payload);
    QFETCH(StrongError, error);
    const SafeKey key = SmallStrongKey();
    // Sealed with the right key, so the tag matches and any error comes from the check of the
    // payload.
    const StrongTextResult opened
        = StrongCodec::Open(SealedPayload(payload, *key.Strong()), kPassword);
    QCOMPARE(opened.error, error);
    if (error == StrongError::None)
        QCOMPARE(opened.utf8, kWideText);
}

void TestStrongFile::independentReaderOpensOurSafe()
{
    const QString path = SavedSafe(kWideText, SafeFormat::Strong);
    QProcess reader;
    reader.start(QStringLiteral(COFFREL_PYTHON),
                 {QStringLiteral(COFFREL_STRONG_SCRIPT), QStringLiteral("read"), path, kPassword});
    // Returns false after a minute and also when the interpreter cannot be started, so a missing
    // Python fails the test.
    QVERIFY(reader.waitForFinished(60000));
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    // The safe holds the text as the document wrote it out, so the expected value is the parsed
    // and rewritten text, not kWideText itself.
    QCOMPARE(reader.readAllStandardOutput(), Parsed(kWideText).XmlUtf8());
}

void TestStrongFile::ourReaderOpensAnIndependentSafe()
{
    const QString xmlPath = Path(QStringLiteral("text.xml"));
    WriteBytes(xmlPath, kWideText);
    const QString path = Path(QStringLiteral("written.cfl"));
    QProcess writer;
    // The costs are passed as arguments so that the script derives its key as cheaply as the tests
    // here do.
    writer.start(QStringLiteral(COFFREL_PYTHON),
                 {QStringLiteral(COFFREL_STRONG_SCRIPT), QStringLiteral("write"), xmlPath, path,
                  kPassword, QString::number(kSmallMemoryKiB), QString::number(kSmallPasses)});
    QVERIFY(writer.waitForFinished(60000));
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    const OpenResult opened = OpenSafeFile(path, kPassword);
    QCOMPARE(opened.error, OpenError::None);
    QCOMPARE(opened.Format(), SafeFormat::Strong);
    QCOMPARE(opened.document.XmlUtf8(), Parsed(kWideText).XmlUtf8());
    QCOMPARE(OpenSafeFile(path, kPassword + QLatin1Char(' ')).error,
             OpenError::WrongPasswordOrDamaged);
}

void TestStrongFile::failedSaveKeepsThePreviousFile()
{
    const QString path = SavedSafe(kWideText, SafeFormat::Strong);
    const QByteArray before = ReadBytes(path);
    const SaveResult missing = SaveSafeFile(
        Parsed(kWideText), Path(QStringLiteral("no/such/folder/safe.cfl")), SmallStrongKey());
    QCOMPARE(missing.error, CodecError::WriteFailed);
    QVERIFY(!missing.systemText.isEmpty());
    QCOMPARE(ReadBytes(path), before);
    // A new strong safe, like any new safe, is for its owner's eyes only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The mask drops the owner's bits, so only access for the group and for others is checked.
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
}

// A document whose text is longer than any safe may hold is refused as too large, as in the
// fixed format, before anything is written, so both programs can say why.
void TestStrongFile::textOverTheLimitIsNotWritten()
{
    const QString path = SavedSafe(kWideText, SafeFormat::Strong);
    const QByteArray before = ReadBytes(path);
    // Made in one buffer that the document takes over: the test holds the text twice at most.
    QByteArray text = "<Wallet><Cards><Category Name=\"a\" Descr=\"";
    // The markup around the long value takes 61 bytes, so 64 spare bytes are enough and the buffer
    // does not have to grow and be copied.
    text.reserve(kMostSafeTextBytes + 64);
    text.append(kMostSafeTextBytes, 'd').append("\"/></Cards></Wallet>");
    SafeDocument large;
    // The text is handed over here and must not be used afterwards. Parsing has to succeed, since
    // the limit belongs to saving and not to the document.
    QCOMPARE(SafeDocument::ParseUtf8(std::move(text), &large), DomCode::Ok);
    QCOMPARE(SaveSafeFile(large, path, SmallStrongKey()).error, CodecError::TooLarge);
    QCOMPARE(ReadBytes(path), before);
}

QTEST_GUILESS_MAIN(TestStrongFile)
#include "tst_StrongFile.moc"
