/*
 * Turns a safe's UTF-8 text into the bytes of a strong file and back. Seal compresses and encrypts
 * inside one buffer behind the header. Open derives the key from the parameters in the header and
 * leaves the rest to OpenWithKey, which decrypts in place and passes the plaintext to UnpackText.
 * The header is also the additional data of the encryption, so a changed header byte makes opening
 * fail. Reading reports a StrongError, writing an empty array.
 */
#include "storage/StrongCodec.h"

#include "storage/WipedZlib.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Deflate never expands more than about 1032 to 1, so a length field that claims more than
// the stream could ever give is refused before a buffer is made for it.
constexpr quint64 kMostInflation = 1032;
// Leaves room for very short streams: one of 10 bytes may claim up to 1032 * 10 + 1024 = 11344
// bytes of text.
constexpr quint64 kInflationSlack = 1024;

// A view, not a copy: it holds only while `file` keeps its buffer, and the file must have at least
// kHeaderSize bytes, which ReadHeader checks first.
QByteArrayView HeaderOf(const QByteArray &file)
{
    return QByteArrayView(file.constData(), StrongCodec::kHeaderSize);
}

StrongTextResult Failure(StrongError error)
{
    StrongTextResult result;
    result.error = error;
    return result;
}

// Compresses the text into `buffer` at `offset` behind its 8-byte length; the size of the
// payload written, or none.
std::optional<qsizetype> PackInto(QByteArray &buffer, qsizetype offset, QByteArrayView utf8)
{
    char *payload = buffer.data() + offset;
    qToLittleEndian<quint64>(quint64(utf8.size()), payload);
    // Goes in as the space behind the length field and comes out as the size of the stream, from
    // which the payload size is counted.
    uLongf room = uLongf(buffer.size() - offset - StrongCodec::kLengthSize);
    const int result = WipedCompress(reinterpret_cast<Bytef *>(payload + StrongCodec::kLengthSize),
                                     &room, reinterpret_cast<const Bytef *>(utf8.data()),
                                     uLong(utf8.size()), Z_DEFAULT_COMPRESSION);
    if (result != Z_OK)
        return std::nullopt;
    return StrongCodec::kLengthSize + qsizetype(room);
}

} // namespace

bool StrongCodec::HasMagic(QByteArrayView bytes)
{
    // The size is tested first, so a view shorter than the magic is never read past its end.
    return bytes.size() >= qsizetype(sizeof kMagic)
           && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

StrongHeaderResult StrongCodec::ReadHeader(QByteArrayView file)
{
    StrongHeaderResult result;
    if (!HasMagic(file)) {
        result.error = StrongError::NotStrong;
        return result;
    }
    // The shortest file accepted has 57 + 16 = 73 bytes; past this check the fixed offsets below
    // stay inside the view.
    if (file.size() < kHeaderSize + StrongCrypto::kTagSize) {
        result.error = StrongError::Truncated;
        return result;
    }
    StrongHeader &header = result.header;
    header.version = quint8(file[kVersionOffset]);
    if (header.version != kVersion) {
        result.error = StrongError::UnknownVersion;
        return result;
    }
    header.parameters.memoryKiB = qFromLittleEndian<quint32>(file.data() + kMemoryOffset);
    header.parameters.passes = qFromLittleEndian<quint32>(file.data() + kPassesOffset);
    header.parameters.salt = file.sliced(kSaltOffset, StrongParameters::kSaltSize).toByteArray();
    header.nonce = file.sliced(kNonceOffset, StrongCrypto::kNonceSize).toByteArray();
    // The header is filled in even when its parameters are over the limits, so a caller must look
    // at the error before deriving a key from them.
    if (!header.parameters.WithinLimits())
        result.error = StrongError::OverLimits;
    return result;
}

QByteArray StrongCodec::HeaderBytes(const StrongParameters &parameters, QByteArrayView nonce)
{
    QByteArray header(kHeaderSize, '\0');
    std::memcpy(header.data(), kMagic, sizeof kMagic);
    header[kVersionOffset] = char(kVersion);
    qToLittleEndian<quint32>(parameters.memoryKiB, header.data() + kMemoryOffset);
    qToLittleEndian<quint32>(parameters.passes, header.data() + kPassesOffset);
    // A salt or nonce shorter than its field leaves zeros behind it and a longer one is cut, so
    // the header keeps its size and the next field its place.
    std::copy_n(parameters.salt.constData(),
                std::min(parameters.salt.size(), StrongParameters::kSaltSize),
                header.data() + kSaltOffset);
    std::copy_n(nonce.data(), std::min(nonce.size(), StrongCrypto::kNonceSize),
                header.data() + kNonceOffset);
    return header;
}

QByteArray StrongCodec::Seal(QByteArrayView utf8, const StrongKey &key)
{
    if (quint64(utf8.size()) > kLargestText)
        return {};
    const QByteArray nonce = StrongCrypto::RandomBytes(StrongCrypto::kNonceSize);
    // Without a whole random nonce nothing is sealed: a nonce repeated under one key would break
    // the secrecy of both texts.
    if (nonce.size() != StrongCrypto::kNonceSize)
        return {};
    // Header, payload and tag in one buffer: the payload is compressed into its place and
    // encrypted there, so a large safe is never held twice on its way to the disk.
    const qsizetype room = kLengthSize + qsizetype(compressBound(uLong(utf8.size())));
    QByteArray file(kHeaderSize + room + StrongCrypto::kTagSize, Qt::Uninitialized);
    const QByteArray header = HeaderBytes(key.Parameters(), nonce);
    std::memcpy(file.data(), header.constData(), size_t(kHeaderSize));
    const std::optional<qsizetype> payloadSize = PackInto(file, kHeaderSize, utf8);
    if (!payloadSize
        || !StrongCrypto::SealInPlace(file.data() + kHeaderSize, *payloadSize, header, nonce,
                                      key.Data())) {
        // The buffer may already hold the compressed text unencrypted, so it is wiped before it is
        // given up.
        StrongCrypto::Wipe(file);
        return {};
    }
    // The buffer was sized for the worst case of compression. A payload of 100 bytes leaves a file
    // of 57 + 100 + 16 = 173, and the unused bytes behind the tag are cut off.
    file.truncate(kHeaderSize + *payloadSize + StrongCrypto::kTagSize);
    return file;
}

StrongTextResult StrongCodec::OpenWithKey(QByteArray file, const StrongKey &key)
{
    const StrongHeaderResult read = ReadHeader(file);
    if (!read.Ok())
        return Failure(read.error);
    const qsizetype cipherSize = file.size() - kHeaderSize;
    // A non-const data() first gives a shared array a buffer of its own, so a copy held elsewhere
    // stays encrypted, and the header view taken next points into the same buffer.
    char *cipher = file.data() + kHeaderSize;
    if (!StrongCrypto::OpenInPlace(cipher, cipherSize, HeaderOf(file), read.header.nonce,
                                   key.Data()))
        return Failure(StrongError::NotAuthentic);
    StrongTextResult result
        = UnpackText(QByteArrayView(cipher, cipherSize - StrongCrypto::kTagSize));
    // The text has its own buffer by now; what is wiped is the decrypted payload, also when
    // unpacking failed.
    StrongCrypto::Wipe(file);
    return result;
}

StrongTextResult StrongCodec::Open(QByteArray file, const QString &password)
{
    const StrongHeaderResult read = ReadHeader(file);
    if (!read.Ok())
        return Failure(read.error);
    std::optional<StrongKey> key = StrongKey::Derive(password, read.header.parameters);
    if (!key)
        return Failure(StrongError::NoKey);
    StrongTextResult result = OpenWithKey(std::move(file), *key);
    // The key is handed back only when the file opened, so a wrong password never yields a key to
    // save under.
    if (result.Ok())
        result.key = std::move(key);
    return result;
}

QByteArray StrongCodec::PackText(QByteArrayView utf8)
{
    if (quint64(utf8.size()) > kLargestText)
        return {};
    QByteArray payload(kLengthSize + qsizetype(compressBound(uLong(utf8.size()))),
                       Qt::Uninitialized);
    const std::optional<qsizetype> size = PackInto(payload, 0, utf8);
    // Empty can only mean failure, since even an empty text packs to its 8-byte length and a
    // stream.
    if (!size)
        return {};
    payload.truncate(*size);
    return payload;
}

StrongTextResult StrongCodec::UnpackText(QByteArrayView payload)
{
    if (payload.size() < kLengthSize)
        return Failure(StrongError::NotSafePayload);
    const quint64 length = qFromLittleEndian<quint64>(payload.data());
    const quint64 streamSize = quint64(payload.size() - kLengthSize);
    if (length > kLargestText || length > kMostInflation * streamSize + kInflationSlack)
        return Failure(StrongError::NotSafePayload);
    StrongTextResult result;
    try {
        result.utf8 = QByteArray(qsizetype(length), Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        return Failure(StrongError::OutOfMemory);
    }
    // Starts as the room in the buffer and ends as the bytes written: a stream that gives 480
    // bytes for a stated length of 500 is refused below.
    uLongf produced = uLongf(length);
    const int unpacked = WipedUncompress(
        reinterpret_cast<Bytef *>(result.utf8.data()), &produced,
        reinterpret_cast<const Bytef *>(payload.data() + kLengthSize), uLong(streamSize));
    // The text is UTF-8 by the format; other bytes are a damaged payload, and would be
    // printed by an export as bytes no import reads back.
    if (unpacked == Z_OK && produced == length && QByteArrayView(result.utf8).isValidUtf8())
        return result;
    StrongCrypto::Wipe(result.utf8);
    // The writer always gives the exact length; anything else is not a safe's payload.
    return Failure(unpacked == Z_MEM_ERROR ? StrongError::OutOfMemory
                                           : StrongError::NotSafePayload);
}
