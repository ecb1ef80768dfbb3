/*
 * Checks how safe files are written and read. On the way out a text becomes code page bytes, is
 * packed as a four-byte length and a compressed stream, and is encrypted into a file; DecodeSafe()
 * takes the same steps back and reports the first that fails. Known files pin the format, while
 * other tests build broken paddings, payloads and targets to see which step refuses them. init()
 * gives each row an empty folder, so tests may reuse file names.
 */
#include "storage/SafeCodec.h"
#include "storage/SafeTextUtf8.h"

#include "FileSizeLimit.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace StorageTest;

// The same seed gives the same bytes on every run, so a failure can be repeated.
static QByteArray RandomBytes(qsizetype count, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Builds the length that opens a payload, lowest byte first: 9 becomes 09 00 00 00. The cast to
// char keeps the low eight bits of each shifted value.
static QByteArray LittleEndian32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    for (int index = 0; index < 4; ++index)
        bytes[index] = char(value >> (8 * index));
    return bytes;
}

// Gives the permission bits alone, without the file type, or -1 if the file cannot be examined,
// which equals no real mode.
static int ModeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

using StorageTest::FileSizeLimit;

// Decodes a safe file the way opening it does and gives the step that failed, or the text.
struct DecodedSafe
{
    CodecError error = CodecError::None;
    QString text;
};

static DecodedSafe DecodeSafe(const QString &path, const QString &password)
{
    const SafeCodec codec;
    QByteArray buffer;
    // The size query comes first and reports a file that cannot be opened. It does not judge the
    // content: a damaged file passes here and fails in the decode step.
    const CodecResult size = codec.Run(CodecDirection::SizeQuery, password, path, buffer);
    if (!size.Ok())
        return {size.error, {}};
    const CodecResult decoded = codec.Run(CodecDirection::Decode, password, path, buffer);
    if (!decoded.Ok())
        return {decoded.error, {}};
    // Decoding can succeed on bytes that are no safe, since it checks the padding and not the
    // content. Unpacking is what refuses those.
    const UnpackBytesResult unpacked = UnpackTextUtf8(buffer, codec.Page());
    return {unpacked.error, QString::fromUtf8(unpacked.bytes)};
}

// The payload a save writes for a text: the text in the default code page, packed.
static QByteArray Packed(const QString &text)
{
    // An empty result means that the text could not be encoded. It cannot be confused with an
    // empty text, which still packs to twelve bytes, so callers can test it with isEmpty().
    const std::optional<QByteArray> bytes = EncodeXmlUtf8(text.toUtf8(), kDefaultCodePage);
    return bytes ? SafeCodec::PackBytes(*bytes) : QByteArray();
}

class TestSafeCodec : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void VectorDecodes_data();
    void VectorDecodes();
    void VectorReencodes_data();
    void VectorReencodes();
    void VectorRefusesOtherPasswords_data();
    void VectorRefusesOtherPasswords();
    void EmptyTextIsByteExact();

    void PaddingFillsToTheNextBlock_data();
    void PaddingFillsToTheNextBlock();
    void PaddingIsCheckedWhole_data();
    void PaddingIsCheckedWhole();
    void LargePayloadRoundTripsAcrossPieces();
    void SameTextSamePasswordSameFile();
    void TrailingSpaceMakesAnotherKey();

    void BadFile_data();
    void BadFile();
    void BadPayload_data();
    void BadPayload();
    void ZeroByteEndsTheText();

    void WriteFailsWithoutFolder_data();
    void WriteFailsWithoutFolder();
    void FailedWriteKeepsOldSafe();
    void NewSafeIsOwnerOnly();
    void ExistingSafeKeepsPermissions();

private:
    // Owns the folder of the current row. Path() needs it, so it must not be called before init()
    // has run.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString Path(const QString &name) const { return m_folder->filePath(name); }
};

void TestSafeCodec::init()
{
    // The assignment destroys the previous QTemporaryDir, which deletes its folder with all files
    // in it.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Gives the three vector tests the same rows. The text is turned into a QString here, so the tests
// compare text and not UTF-8 bytes.
static void AddVectorRows()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    const QList<Vector> vectors = Vectors();
    // An empty list would leave the tests without rows and so without any check. The failure is
    // recorded even though it returns from this helper alone.
    QVERIFY(!vectors.isEmpty());
    for (const Vector &vector : vectors) {
        QTest::newRow(qPrintable(vector.file))
            << vector.file << vector.password << QString::fromUtf8(vector.text);
    }
}

void TestSafeCodec::VectorDecodes_data()
{
    AddVectorRows();
}

void TestSafeCodec::VectorDecodes()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, text);
    const DecodedSafe decoded = DecodeSafe(VectorPath(file), password);
    QCOMPARE(decoded.error, CodecError::None);
    QCOMPARE(decoded.text, text);
}

void TestSafeCodec::VectorReencodes_data()
{
    AddVectorRows();
}

void TestSafeCodec::VectorReencodes()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, text);
    const SafeCodec codec;
    QByteArray payload = Packed(text);
    QVERIFY(!payload.isEmpty());
    const CodecResult written = codec.Run(CodecDirection::Encode, password, Path(file), payload);
    QCOMPARE(written.error, CodecError::None);
    // The count covers the payload without the padding, so it is smaller than the file.
    QCOMPARE(written.count, payload.size());
    // The new file is judged by the text it gives back, not byte for byte against the known file.
    const DecodedSafe decoded = DecodeSafe(Path(file), password);
    QCOMPARE(decoded.error, CodecError::None);
    QCOMPARE(decoded.text, text);
}

void TestSafeCodec::VectorRefusesOtherPasswords_data()
{
    AddVectorRows();
}

void TestSafeCodec::VectorRefusesOtherPasswords()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    // Near misses: a space at the end, a letter in front, other case, and an unrelated word. Each
    // must count as a different password.
    for (const QString &other : {password + ' ', QStringLiteral("x") + password, password.toUpper(),
                                 QStringLiteral("wrong")}) {
        // Upper case changes nothing in a password without lower-case letters, and such a
        // candidate would rightly open the file.
        if (other == password)
            continue;
        QVERIFY2(!DecodeSafe(VectorPath(file), other).text.startsWith("<Wallet"),
                 qPrintable(other));
        // Which error comes is left open. A wrong key mostly spoils the padding, but a last byte
        // of 1 is already a valid one, and then the failure comes from unpacking.
        QVERIFY(DecodeSafe(VectorPath(file), other).error != CodecError::None);
    }
}

void TestSafeCodec::EmptyTextIsByteExact()
{
    const SafeCodec codec;
    QByteArray payload = Packed(QString());
    // The length, zero, takes four bytes and the compressed stream eight. Four bytes of padding
    // then bring the twelve to the sixteen of the file.
    QCOMPARE(payload.toHex(' '), QByteArray("00 00 00 00 78 9c 03 00 00 00 00 01"));
    QCOMPARE(codec.Run(CodecDirection::Encode, QString(), Path("empty.cfl"), payload).error,
             CodecError::None);
    const QByteArray bytes = ReadBytes(Path("empty.cfl"));
    QCOMPARE(bytes.size(), 16);
    // The new file is compared with the known one and with bytes written out here, so replacing
    // the known file by mistake would show as well.
    QCOMPARE(bytes, ReadBytes(VectorPath("empty-text.cfl")));
    QCOMPARE(bytes.toHex(' '), QByteArray("41 22 56 8d 89 9b 92 a5 12 23 73 4c 12 58 17 40"));
}

void TestSafeCodec::PaddingFillsToTheNextBlock_data()
{
    QTest::addColumn<int>("length");
    // Lengths just below, at and just above whole blocks, where an error of one in the padding
    // would appear.
    for (const int length : {0, 1, 7, 8, 15, 16, 63, 64, 65})
        QTest::newRow(qPrintable(QString::number(length))) << length;
}

void TestSafeCodec::PaddingFillsToTheNextBlock()
{
    QFETCH(int, length);
    const QByteArray plain = RandomBytes(length, 7);
    const QByteArray cipher = SafeCodec::Encrypt(plain, "pw");
    // Padding is never absent: length 7 gets one byte, while 0, 8 and 16 get a whole block of
    // eight. The cipher is therefore always longer than its text.
    const int padding = 8 - length % 8;
    QCOMPARE(cipher.size(), length + padding);
    // CBC: the file equals the unpadded encryption of the payload followed by its padding,
    // so this shows the padding bytes themselves.
    const QByteArray padded = plain + QByteArray(padding, char(padding));
    // Encrypting the padded text adds one more block, which left() removes. For length 7 the
    // padded text has 8 bytes and encrypts to 16, of which the first 8 must match.
    QCOMPARE(SafeCodec::Encrypt(padded, "pw").left(cipher.size()), cipher);
    QCOMPARE(SafeCodec::Decrypt(cipher, "pw"), std::optional<QByteArray>(plain));
}

void TestSafeCodec::PaddingIsCheckedWhole_data()
{
    QTest::addColumn<QByteArray>("lastBlock");
    QTest::addColumn<int>("kept"); // -1: refused
    QTest::newRow("three of three") << QByteArray("abcde\x03\x03\x03") << 5;
    QTest::newRow("one") << QByteArray("abcdefg\x01") << 7;
    QTest::newRow("whole block") << QByteArray(8, '\x08') << 0;
    // The last byte asks for three bytes of 3, but the two before it are 5 and 1. Looking at the
    // last byte alone would accept this.
    QTest::newRow("count without its bytes") << QByteArray("abcde\x05\x01\x03") << -1;
    // The size is given because a zero byte would otherwise end the literal at seven bytes.
    QTest::newRow("zero") << QByteArray("abcdefg\x00", 8) << -1;
    // A count of nine reaches beyond the block of eight and must be refused before it is used to
    // cut anything off.
    QTest::newRow("nine") << QByteArray("abcdefg\x09") << -1;
    QTest::newRow("eight not all eights") << QByteArray("\x07\x08\x08\x08\x08\x08\x08\x08") << -1;
}

// The ciphertext of a payload without its own padding block decrypts to the payload itself,
// whose last block then stands as the padding to check.
void TestSafeCodec::PaddingIsCheckedWhole()
{
    QFETCH(QByteArray, lastBlock);
    QFETCH(int, kept);
    const QByteArray plain = QByteArray("12345678") + lastBlock;
    // The text is 16 bytes and encrypts to 24; cutting back to 16 removes the block of padding
    // that Encrypt() added.
    const QByteArray cipher = SafeCodec::Encrypt(plain, "pw").left(plain.size());
    const std::optional<QByteArray> decrypted = SafeCodec::Decrypt(cipher, "pw");
    QCOMPARE(decrypted.has_value(), kept >= 0);
    // The first block must survive untouched, so with five bytes kept the result has 13.
    if (decrypted)
        QCOMPARE(*decrypted, plain.left(8 + kept));
}

void TestSafeCodec::LargePayloadRoundTripsAcrossPieces()
{
    // This is 196,621 bytes, a multiple of neither 64 KiB nor eight, so the last piece is short
    // and ends in a partial block. The bytes are random and not packed, as Run() does not look
    // into a payload.
    const QByteArray payload = RandomBytes(3 * 64 * 1024 + 13, 11);
    QByteArray buffer = payload;
    const SafeCodec codec;
    const CodecResult written = codec.Run(CodecDirection::Encode, "pw", Path("large.cfl"), buffer);
    QCOMPARE(written.error, CodecError::None);
    QCOMPARE(written.count, payload.size());
    // However Run() divides the work, the file must equal an encryption done in one go. A chain of
    // blocks that started anew at a piece would differ from there on.
    QCOMPARE(ReadBytes(Path("large.cfl")), SafeCodec::Encrypt(payload, "pw"));
    // Emptied so that the bytes compared below can only come from the file.
    buffer.clear();
    const CodecResult read = codec.Run(CodecDirection::Decode, "pw", Path("large.cfl"), buffer);
    QCOMPARE(read.error, CodecError::None);
    QCOMPARE(read.count, payload.size());
    QCOMPARE(buffer, payload);
}

// The file must follow from text and password alone; anything random or taken from the clock would
// make the two differ.
void TestSafeCodec::SameTextSamePasswordSameFile()
{
    const SafeCodec codec;
    QByteArray first = Packed("<Wallet><Cards/></Wallet>");
    QByteArray second = Packed("<Wallet><Cards/></Wallet>");
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QCOMPARE(codec.Run(CodecDirection::Encode, "pw", Path("a.cfl"), first).error, CodecError::None);
    QCOMPARE(codec.Run(CodecDirection::Encode, "pw", Path("b.cfl"), second).error,
             CodecError::None);
    QCOMPARE(ReadBytes(Path("a.cfl")), ReadBytes(Path("b.cfl")));
}

void TestSafeCodec::TrailingSpaceMakesAnotherKey()
{
    const QByteArray plain = SafeCodec::PackBytes("<Wallet/>");
    const QByteArray cipher = SafeCodec::Encrypt(plain, "secret");
    QVERIFY(SafeCodec::Encrypt(plain, "secret ") != cipher);
    QCOMPARE(SafeCodec::Decrypt(cipher, "secret"), std::optional<QByteArray>(plain));
    // The password is used as typed and not trimmed. The inputs are fixed, so the padding fails on
    // every run and the result does not depend on luck.
    QCOMPARE(SafeCodec::Decrypt(cipher, "secret "), std::nullopt);
}

void TestSafeCodec::BadFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty for a file that is not created
    QTest::addColumn<QString>("name");
    QTest::addColumn<CodecError>("sizeError");
    QTest::addColumn<CodecError>("decodeError");
    const QByteArray small = ReadBytes(VectorPath("small-safe.cfl"));
    QTest::newRow("missing") << QByteArray() << "missing.cfl" << CodecError::CannotOpen
                             << CodecError::CannotOpen;
    // The dot names the temporary folder itself, which exists but cannot be opened as a file.
    QTest::newRow("folder") << QByteArray() << "." << CodecError::CannotOpen
                            << CodecError::CannotOpen;
    // An empty array that is not null, so BadFile() does create this file. Its size is no error,
    // but without a block of padding it cannot be decoded.
    QTest::newRow("zero bytes") << QByteArray("") << "zero.cfl" << CodecError::None
                                << CodecError::WrongPasswordOrDamaged;
    QTest::newRow("not whole blocks") << small.left(small.size() - 3) << "cut.cfl"
                                      << CodecError::None << CodecError::WrongPasswordOrDamaged;
    // Whole blocks remain here, so the size alone gives nothing away. The padding went with the
    // last block, and what now stands at the end does not pass as one.
    QTest::newRow("last block lost") << small.left(small.size() - 8) << "short.cfl"
                                     << CodecError::None << CodecError::WrongPasswordOrDamaged;
}

void TestSafeCodec::BadFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(CodecError, sizeError);
    QFETCH(CodecError, decodeError);
    if (!content.isNull())
        WriteBytes(Path(name), content);
    const SafeCodec codec;
    QByteArray buffer;
    const CodecResult size = codec.Run(CodecDirection::SizeQuery, "Pässwort", Path(name), buffer);
    QCOMPARE(size.error, sizeError);
    // The system's message must be there exactly when the file could not be opened.
    QCOMPARE(size.systemText.isEmpty(), sizeError == CodecError::None);
    const CodecResult decoded = codec.Run(CodecDirection::Decode, "Pässwort", Path(name), buffer);
    QCOMPARE(decoded.error, decodeError);
    // A refused decode must leave nothing in the buffer, not even a part of the text.
    QVERIFY(buffer.isEmpty());
    // Reading must not create a missing file. The folder "." exists without being written by the
    // test.
    QCOMPARE(QFileInfo::exists(Path(name)), !content.isNull() || name == ".");
}

void TestSafeCodec::BadPayload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("text");
    // Without its four-byte length this is the bare stream, so the rows can put a length of their
    // own before it. The text in it is nine bytes long.
    const QByteArray stream = SafeCodec::PackBytes("<Wallet/>").mid(4);
    QTest::newRow("random garbage") << RandomBytes(500, 3) << false << QByteArray();
    QTest::newRow("garbage after a fair length")
        << LittleEndian32(9) + RandomBytes(40, 5) << false << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
    QTest::newRow("three bytes") << QByteArray("\x09\x00\x00", 3) << false << QByteArray();
    QTest::newRow("length beyond any inflation")
        << LittleEndian32(0xFFFFFFFF) + stream << false << QByteArray();
    // A length of 8 for a text of 9 is refused rather than cutting the text short.
    QTest::newRow("length too short for the stream")
        << LittleEndian32(8) + stream << false << QByteArray();
    QTest::newRow("stream cut") << LittleEndian32(9) + stream.chopped(3) << false << QByteArray();
    // Whatever follows the end of the stream is ignored.
    QTest::newRow("bytes after the stream")
        << LittleEndian32(9) + stream + "trailing" << true << QByteArray("<Wallet/>");
    // The length is an upper bound, not an exact size: with 100 stated, the nine bytes of the text
    // are still accepted and nothing is added to fill the rest.
    QTest::newRow("length larger than the text")
        << LittleEndian32(100) + stream << true << QByteArray("<Wallet/>");
}

// Every payload goes through a real file: it is encrypted with valid padding, so the
// decode step succeeds and only unpacking can tell it is not a safe's.
void TestSafeCodec::BadPayload()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, text);
    WriteBytes(Path("garbage.cfl"), SafeCodec::Encrypt(payload, "pw"));
    const DecodedSafe decoded = DecodeSafe(Path("garbage.cfl"), "pw");
    QCOMPARE(decoded.error, accepted ? CodecError::None : CodecError::NotSafePayload);
    QCOMPARE(decoded.text, QString::fromLatin1(text));
    // The same payload given directly to UnpackBytes() must meet the same verdict, without file or
    // encryption.
    QCOMPARE(SafeCodec::UnpackBytes(payload).has_value(), accepted);
}

void TestSafeCodec::ZeroByteEndsTheText()
{
    // Nine characters, the zero byte and seven more make 17. The size must be given, or the array
    // would end at the zero and the test would show nothing.
    const QByteArray payload = SafeCodec::PackBytes(QByteArray("<Wallet/>\0<More/>", 17));
    QCOMPARE(SafeCodec::UnpackBytes(payload), std::optional<QByteArray>("<Wallet/>"));
    QCOMPARE(UnpackTextUtf8(payload, kDefaultCodePage).bytes, QByteArray("<Wallet/>"));
}

void TestSafeCodec::WriteFailsWithoutFolder_data()
{
    QTest::addColumn<QString>("target");
    // A missing folder is an error; saving does not create it.
    QTest::newRow("no such folder") << "missing/safe.cfl";
    QTest::newRow("folder is a file") << "file/safe.cfl";
    QTest::newRow("target is a folder") << "folder";
}

void TestSafeCodec::WriteFailsWithoutFolder()
{
    QFETCH(QString, target);
    WriteBytes(Path("file"), "not a folder");
    QVERIFY(QDir(m_folder->path()).mkdir("folder"));
    QByteArray payload = SafeCodec::PackBytes("<Wallet/>");
    const CodecResult result = SafeCodec().Run(CodecDirection::Encode, "pw", Path(target), payload);
    QCOMPARE(result.error, CodecError::WriteFailed);
    QVERIFY(!result.systemText.isEmpty());
    // The failed save must have touched neither the file that stands in the way nor the folder of
    // the target's name.
    QCOMPARE(ReadBytes(Path("file")), QByteArray("not a folder"));
    QVERIFY(QFileInfo(Path("folder")).isDir());
}

void TestSafeCodec::FailedWriteKeepsOldSafe()
{
    const SafeCodec codec;
    QByteArray small = SafeCodec::PackBytes("<Wallet/>");
    QCOMPARE(codec.Run(CodecDirection::Encode, "pw", Path("safe.cfl"), small).error,
             CodecError::None);
    const QByteArray before = ReadBytes(Path("safe.cfl"));
    QByteArray large = RandomBytes(256 * 1024, 13);
    CodecResult result;
    {
        // The old safe is far below the 64 KiB limit and the new payload far above it, so the
        // write starts and then fails partway. The limit also binds Qt Test's own output files, so
        // it ends with the block, before the checks.
        const FileSizeLimit limit(64 * 1024);
        // Without the limit the save would succeed and the checks below would fail for a
        // misleading reason.
        QVERIFY(limit.IsActive());
        result = codec.Run(CodecDirection::Encode, "pw", Path("safe.cfl"), large);
    }
    QCOMPARE(result.error, CodecError::WriteFailed);
    QVERIFY(!result.systemText.isEmpty());
    QCOMPARE(ReadBytes(Path("safe.cfl")), before);
    // No partly written file may stay behind beside the old safe.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"safe.cfl"});
}

void TestSafeCodec::NewSafeIsOwnerOnly()
{
    // With this mask a file made with the usual mode 0666 would end as 0644, so a result of 0600
    // must come from the codec. The old mask is put back before the checks, because a failed one
    // returns at once.
    const mode_t previous = ::umask(022);
    QByteArray payload = SafeCodec::PackBytes("<Wallet/>");
    const CodecResult result
        = SafeCodec().Run(CodecDirection::Encode, "pw", Path("new.cfl"), payload);
    ::umask(previous);
    QCOMPARE(result.error, CodecError::None);
    QCOMPARE(ModeOf(Path("new.cfl")), 0600);
}

void TestSafeCodec::ExistingSafeKeepsPermissions()
{
    WriteBytes(Path("shared.cfl"), "old");
    // Set explicitly because the mode of a newly written file depends on the mask of the process.
    // The 0640 differs from the 0600 of a new safe, so the check below can tell kept permissions
    // from fresh ones.
    QCOMPARE(::chmod(QFile::encodeName(Path("shared.cfl")).constData(), 0640), 0);
    QByteArray payload = SafeCodec::PackBytes("<Wallet/>");
    QCOMPARE(SafeCodec().Run(CodecDirection::Encode, "pw", Path("shared.cfl"), payload).error,
             CodecError::None);
    QCOMPARE(ModeOf(Path("shared.cfl")), 0640);
    // The payload is used again after Run(), so encoding must leave the caller's buffer unchanged.
    QCOMPARE(ReadBytes(Path("shared.cfl")), SafeCodec::Encrypt(payload, "pw"));
}

QTEST_GUILESS_MAIN(TestSafeCodec)
#include "tst_SafeCodec.moc"
