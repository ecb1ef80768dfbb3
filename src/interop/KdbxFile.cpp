/*
 * Opens KDBX 3.1 and 4 files into their XML, attachments and inner stream, and writes KDBX 4
 * files. ReadKdbxFile parses the outer header, derives the key and hands over to Read3 or Read4,
 * which check, decrypt and unpack the payload. WriteKdbx4File goes the opposite way and must lay
 * out the bytes just as Read4 consumes them. The order of the checks decides whether the user
 * hears of a wrong key or of a damaged file.
 */
#include "interop/KdbxFile.h"

#include "interop/ByteReader.h"
#include "interop/Gzip.h"

#include <limits>

namespace {

using KdbxCrypto::InnerStream;

// The size of a SHA-256 digest, and so of an HMAC-SHA-256 and of KDBX 3.1's start bytes.
constexpr qsizetype kDigestSize = 32;
// Used for writing only; the readers take whatever size a block states.
constexpr qint32 kBlockSize = 1024 * 1024;

enum InnerField : quint8 { InnerEnd = 0, InnerStreamId = 1, InnerStreamKey = 2, InnerBinary = 3 };

// Starts from a fresh payload, so nothing read before the failure reaches the caller.
KdbxPayload Failure(KdbxError error)
{
    KdbxPayload payload;
    payload.error = error;
    return payload;
}

// The type sets the width written: a quint64 index takes eight bytes, a qint32 size four. Changing
// a caller's type changes the bytes that are signed.
template <typename Number> QByteArray LittleEndian(Number number)
{
    QByteArray bytes;
    AppendLittleEndian(&bytes, number);
    return bytes;
}

std::unique_ptr<InnerStream> StreamOf(quint32 id, const QByteArray &key)
{
    // The id is compared before the cast, so no Kind outside the enum is made. Null covers both
    // "no stream" and an unknown id; the callers tell them apart by the id.
    if (id == quint32(InnerStream::Kind::Salsa20) || id == quint32(InnerStream::Kind::ChaCha20))
        return std::make_unique<InnerStream>(InnerStream::Kind(id), key);
    return nullptr;
}

// Mixing in the index gives each block its own HMAC key, so a block moved to another place fails
// its check.
QByteArray BlockKey(quint64 index, const QByteArray &hmacKey)
{
    return KdbxCrypto::Sha512(LittleEndian<quint64>(index) + hmacKey);
}

// The payload of KDBX 3.1's hashed blocks; nullopt when a block's digest fails.
std::optional<QByteArray> HashedBlocks(const QByteArray &plain, qsizetype start)
{
    ByteReader reader(plain, start);
    QByteArray payload;
    for (;;) {
        reader.Read<quint32>();
        const QByteArray digest = reader.Take(kDigestSize);
        const QByteArray data = reader.Take(reader.Read<qint32>());
        if (!reader.Ok())
            return std::nullopt;
        // The end mark is an empty block with a digest of zeros. It must be tested before the
        // SHA-256 comparison, which it would fail, as the digest of no bytes is not zero.
        if (data.isEmpty())
            return digest == QByteArray(kDigestSize, '\0') ? std::optional(payload) : std::nullopt;
        if (KdbxCrypto::Sha256(data) != digest)
            return std::nullopt;
        payload += data;
    }
}

KdbxPayload Unpacked(KdbxPayload payload, bool gzip)
{
    if (!gzip)
        return payload;
    std::optional<QByteArray> plain = Gzip::Unpack(payload.xml);
    if (!plain)
        return Failure(KdbxError::Damaged);
    payload.xml = std::move(*plain);
    return payload;
}

KdbxPayload Read3(const QByteArray &bytes, const KdbxHeader &header, const QByteArray &derived)
{
    const QByteArray key = KdbxCrypto::Sha256(header.masterSeed + derived);
    const QByteArray encrypted = bytes.mid(header.size);
    // A block cipher's text that does not fill its blocks was cut short, whatever the key.
    if (header.cipher != KdbxCrypto::Cipher::ChaCha20 && encrypted.size() % 16 != 0)
        return Failure(KdbxError::Damaged);
    QByteArray plain;
    // Nothing before this point has tested the key, so bad padding is put down to the key.
    if (!KdbxCrypto::Decrypt(header.cipher, key, header.iv, encrypted, &plain))
        return Failure(KdbxError::WrongKey);
    const QByteArray &start = header.streamStartBytes;
    // The header holds these bytes in the clear and the plain text must begin with them. This
    // catches a wrong key that passed the padding by chance, and with ChaCha20, which has no
    // padding, it is the test of the key.
    if (start.size() != kDigestSize || !plain.startsWith(start))
        return Failure(KdbxError::WrongKey);
    std::optional<QByteArray> blocks = HashedBlocks(plain, start.size());
    // The start bytes have matched by now, so a bad block means damage and not a wrong key.
    if (!blocks)
        return Failure(KdbxError::Damaged);
    KdbxPayload payload;
    payload.major = 3;
    payload.xml = std::move(*blocks);
    payload = Unpacked(std::move(payload), header.gzip);
    // Without a stream id the stream stays null, which is no error here: ProtectedValues reports
    // one only if it meets a protected value.
    if (payload.error == KdbxError::None && header.innerStreamId > 0) {
        payload.stream = StreamOf(header.innerStreamId, header.protectedStreamKey);
        if (!payload.stream)
            payload.error = KdbxError::UnsupportedCipher;
    }
    return payload;
}

// The encrypted payload of KDBX 4's HMAC blocks; nullopt when a block's HMAC fails.
std::optional<QByteArray> HmacBlocks(const QByteArray &bytes, qsizetype start,
                                     const QByteArray &hmacKey)
{
    ByteReader reader(bytes, start);
    QByteArray payload;
    for (quint64 index = 0;; ++index) {
        const QByteArray mac = reader.Take(kDigestSize);
        const qint32 size = reader.Read<qint32>();
        const QByteArray data = reader.Take(size);
        if (!reader.Ok())
            return std::nullopt;
        // The index, though not stored in the file, is signed with the size and the data: block 1
        // with 5 bytes signs 8 + 4 + 5 = 17 bytes.
        const QByteArray signedBytes = LittleEndian<quint64>(index) + LittleEndian(size) + data;
        if (KdbxCrypto::HmacSha256(BlockKey(index, hmacKey), signedBytes) != mac)
            return std::nullopt;
        // Tested after the HMAC, so the empty end block is verified too. A file cut off between
        // two blocks fails for want of it.
        if (data.isEmpty())
            return payload;
        payload += data;
    }
}

KdbxError ReadInnerHeader(KdbxPayload *payload)
{
    ByteReader reader(payload->xml);
    quint32 streamId = 0;
    QByteArray streamKey;
    for (;;) {
        const quint8 id = reader.Read<quint8>();
        const QByteArray data = reader.Take(reader.Read<qint32>());
        if (!reader.Ok())
            return KdbxError::Damaged;
        // The end field's own data has been taken already, so the reader stands at the first byte
        // of the XML.
        if (id == InnerEnd)
            break;
        if (id == InnerStreamId && data.size() == 4)
            streamId = qFromLittleEndian<quint32>(data.constData());
        else if (id == InnerStreamKey)
            streamKey = data;
        else if (id == InnerBinary && !data.isEmpty())
            payload->binaries.append(data.mid(1));
    }
    // Built after the loop, since the id and the key may come in either order.
    payload->stream = StreamOf(streamId, streamKey);
    if (streamId != 0 && !payload->stream)
        return KdbxError::UnsupportedCipher;
    // Left in place: the XML is tens of megabytes for a large database.
    payload->xmlStart = reader.Position();
    return KdbxError::None;
}

KdbxPayload Read4(const QByteArray &bytes, const KdbxHeader &header, const QByteArray &derived)
{
    const QByteArray headerBytes = bytes.left(header.size);
    ByteReader reader(bytes, header.size);
    const QByteArray digest = reader.Take(kDigestSize);
    const QByteArray mac = reader.Take(kDigestSize);
    // The digest needs no key, so a damaged header is told apart from a wrong password before the
    // HMAC is tried.
    if (!reader.Ok() || KdbxCrypto::Sha256(headerBytes) != digest)
        return Failure(KdbxError::Damaged);
    const QByteArray hmacKey = KdbxCrypto::Sha512(header.masterSeed + derived + '\x01');
    // The header uses the highest index, which no data block reaches, so its HMAC key differs from
    // theirs.
    const quint64 headerIndex = std::numeric_limits<quint64>::max();
    if (KdbxCrypto::HmacSha256(BlockKey(headerIndex, hmacKey), headerBytes) != mac)
        return Failure(KdbxError::WrongKey);
    const std::optional<QByteArray> encrypted = HmacBlocks(bytes, reader.Position(), hmacKey);
    if (!encrypted)
        return Failure(KdbxError::Damaged);
    const QByteArray key = KdbxCrypto::Sha256(header.masterSeed + derived);
    KdbxPayload payload;
    payload.major = 4;
    // The HMACs have already proved the key and the bytes, so a failure to decrypt is reported as
    // damage.
    if (!KdbxCrypto::Decrypt(header.cipher, key, header.iv, *encrypted, &payload.xml))
        return Failure(KdbxError::Damaged);
    // The inner header is compressed together with the XML, so it can be read only after
    // unpacking.
    payload = Unpacked(std::move(payload), header.gzip);
    if (payload.error == KdbxError::None)
        payload.error = ReadInnerHeader(&payload);
    return payload;
}

// Lays a field out as ReadInnerHeader reads it: one byte of id, four of size, then the data. The
// stream id field thus takes 1 + 4 + 4 = 9 bytes.
void AppendInnerField(QByteArray *bytes, quint8 id, const QByteArray &data)
{
    AppendLittleEndian<quint8>(bytes, id);
    AppendLittleEndian<qint32>(bytes, qint32(data.size()));
    bytes->append(data);
}

QByteArray InnerHeader(const QList<QByteArray> &binaries, const KdbxInnerKey &inner)
{
    QByteArray bytes;
    AppendInnerField(&bytes, InnerStreamId,
                     LittleEndian<quint32>(quint32(InnerStream::Kind::ChaCha20)));
    AppendInnerField(&bytes, InnerStreamKey, inner.key);
    // The zero in front is the flags byte that ReadInnerHeader strips. The list's order is kept,
    // as attachments are referred to by position.
    for (const QByteArray &binary : binaries)
        AppendInnerField(&bytes, InnerBinary, '\0' + binary);
    AppendInnerField(&bytes, InnerEnd, {});
    return bytes;
}

QByteArray HmacBlockStream(const QByteArray &encrypted, const QByteArray &hmacKey)
{
    QByteArray out;
    quint64 index = 0;
    // 2,500,000 bytes become two blocks of 1,048,576, one of 402,848 and an empty one with index 3
    // that ends the stream. Empty input gives the end block alone.
    for (qsizetype start = 0;; start += kBlockSize, ++index) {
        const QByteArray data = encrypted.mid(start, kBlockSize);
        const qint32 size = qint32(data.size());
        const QByteArray signedBytes = LittleEndian<quint64>(index) + LittleEndian(size) + data;
        out += KdbxCrypto::HmacSha256(BlockKey(index, hmacKey), signedBytes);
        out += LittleEndian(size);
        out += data;
        if (data.isEmpty())
            return out;
    }
}

} // namespace

KdbxPayload ReadKdbxFile(const QByteArray &bytes, const KdbxKey &key)
{
    KdbxHeader header;
    if (const KdbxError error = KdbxHeader::Read(bytes, &header); error != KdbxError::None)
        return Failure(error);
    const QByteArray derived = header.kdf.Derive(key.Composite());
    // An empty key is the only sign of a refused derivation, and going on with it would look like
    // a wrong password.
    if (derived.isEmpty())
        return Failure(KdbxError::KdfTooCostly);
    return header.major == 3 ? Read3(bytes, header, derived) : Read4(bytes, header, derived);
}

// Each call starts the keystream anew. One stream must hide the values of a whole document, in XML
// order, or reading it back fails.
std::unique_ptr<KdbxCrypto::InnerStream> KdbxInnerKey::Stream() const
{
    return std::make_unique<InnerStream>(InnerStream::Kind::ChaCha20, key);
}

// The XML must come with its protected values already hidden by a stream of the same `inner`,
// whose key goes into the inner header. Returns an empty array when the key derivation fails.
QByteArray WriteKdbx4File(const QByteArray &xml, const QList<QByteArray> &binaries,
                          const KdbxInnerKey &inner, const KdbxKey &key,
                          const KdbxWriteParameters &parameters)
{
    KdbxHeader header;
    header.cipher = KdbxCrypto::Cipher::ChaCha20;
    // The seed and IV are drawn afresh for each file, so two saves under one password do not share
    // a ChaCha20 keystream.
    header.masterSeed = KdbxCrypto::RandomBytes(32);
    header.iv = KdbxCrypto::RandomBytes(KdbxCrypto::IvSize(header.cipher));
    header.kdf.kind = KdbxKdf::Kind::Argon2id;
    header.kdf.seed = KdbxCrypto::RandomBytes(32);
    // Widened before multiplying: 4,194,304 KiB is 4,294,967,296 bytes, one more than 32 bits can
    // hold.
    header.kdf.memoryBytes = quint64(parameters.argon2MemoryKiB) * 1024;
    header.kdf.iterations = parameters.argon2Iterations;
    header.kdf.lanes = parameters.argon2Lanes;
    const QByteArray derived = header.kdf.Derive(key.Composite());
    if (derived.isEmpty())
        return {};
    // Taken once the header's fields are set, because the digest and the HMAC must cover exactly
    // the bytes written.
    const QByteArray headerBytes = header.Write4();
    const QByteArray hmacKey = KdbxCrypto::Sha512(header.masterSeed + derived + '\x01');
    const quint64 headerIndex = std::numeric_limits<quint64>::max();
    const QByteArray packed = Gzip::Pack(InnerHeader(binaries, inner) + xml);
    const QByteArray cipherKey = KdbxCrypto::Sha256(header.masterSeed + derived);
    const QByteArray encrypted = KdbxCrypto::Encrypt(header.cipher, cipherKey, header.iv, packed);
    return headerBytes + KdbxCrypto::Sha256(headerBytes)
           + KdbxCrypto::HmacSha256(BlockKey(headerIndex, hmacKey), headerBytes)
           + HmacBlockStream(encrypted, hmacKey);
}
