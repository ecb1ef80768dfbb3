#include "storage/SafeCodec.h"

#include "security/SecretMemory.h"
#include "storage/FileReplacer.h"
#include "storage/GuardedFile.h"
#include "storage/WipedZlib.h"

#include <QtEndian>

#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

namespace {

constexpr qsizetype kBlockSize = DES_BLOCK_SIZE;
constexpr qsizetype kLengthSize = 4;
// Encryption goes to the file piece by piece, so a large safe's ciphertext is never held
// beside its payload.
constexpr qsizetype kPieceSize = 64 * 1024;
// Deflate never expands more than about 1032 to 1, so a payload whose length field claims
// more than that could ever give is not a safe's, and no buffer is made for it.
constexpr quint64 kMostInflation = 1032;
constexpr quint64 kInflationSlack = 1024;

// The DES key schedule and the chaining value made from one safe password, overwritten
// when it goes: it is the key to every value of the safe.
struct CipherState
{
    explicit CipherState(const QString &password);
    ~CipherState()
    {
        WipeMemory(&key, sizeof key);
        WipeMemory(chain, sizeof chain);
    }
    CipherState(const CipherState &) = delete;
    CipherState &operator=(const CipherState &) = delete;

    des_ctx key;
    uint8_t chain[kBlockSize];
};

CipherState::CipherState(const QString &password)
{
    WipedBytes units;
    units.Bytes().reserve(password.size() * 2);
    for (const QChar character : password) {
        units.Bytes().append(char(character.unicode() & 0xFF));
        units.Bytes().append(char(character.unicode() >> 8));
    }
    sha1_ctx hash;
    sha1_init(&hash);
    sha1_update(&hash, size_t(units.Bytes().size()),
                reinterpret_cast<const uint8_t *>(units.Bytes().constData()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&hash, sizeof digest, digest);

    // The result only tells whether the digest happens to be a weak DES key; the schedule is
    // set either way and such a safe must open like any other. Parity bits are ignored.
    static_cast<void>(des_set_key(&key, digest));
    std::memcpy(chain, digest + kBlockSize, kBlockSize);
    WipeMemory(digest, sizeof digest);
    WipeMemory(&hash, sizeof hash);
}

void EncryptBlocks(const void *key, size_t length, uint8_t *destination, const uint8_t *source)
{
    des_encrypt(static_cast<const des_ctx *>(key), length, destination, source);
}

void DecryptBlocks(const void *key, size_t length, uint8_t *destination, const uint8_t *source)
{
    des_decrypt(static_cast<const des_ctx *>(key), length, destination, source);
}

using CipherSink = std::function<bool(const char *bytes, qsizetype count)>;

// DES-CBC of the whole payload with PKCS #5 padding, handed to the sink in pieces.
bool EncryptPieces(const QByteArray &plain, const QString &password, const CipherSink &sink)
{
    CipherState state(password);
    const auto *source = reinterpret_cast<const uint8_t *>(plain.constData());
    const qsizetype whole = plain.size() - plain.size() % kBlockSize;
    QByteArray piece(std::min(kPieceSize, whole), Qt::Uninitialized);
    for (qsizetype done = 0; done < whole;) {
        const qsizetype count = std::min(kPieceSize, whole - done);
        auto *destination = reinterpret_cast<uint8_t *>(piece.data());
        cbc_encrypt(&state.key, EncryptBlocks, kBlockSize, state.chain, size_t(count), destination,
                    source + done);
        if (!sink(piece.constData(), count))
            return false;
        done += count;
    }
    // The last block: what is left of the payload, then 1 to 8 bytes holding their count.
    uint8_t last[kBlockSize];
    const qsizetype rest = plain.size() - whole;
    std::memcpy(last, source + whole, size_t(rest));
    std::memset(last + rest, int(kBlockSize - rest), size_t(kBlockSize - rest));
    cbc_encrypt(&state.key, EncryptBlocks, kBlockSize, state.chain, kBlockSize, last, last);
    return sink(reinterpret_cast<const char *>(last), kBlockSize);
}

// Decrypts in place and removes the padding; false when the size or the padding is wrong,
// which is what a wrong password or a damaged file gives.
bool DecryptInPlace(QByteArray &buffer, const QString &password)
{
    if (buffer.isEmpty() || buffer.size() % kBlockSize != 0)
        return false;
    CipherState state(password);
    auto *data = reinterpret_cast<uint8_t *>(buffer.data());
    cbc_decrypt(&state.key, DecryptBlocks, kBlockSize, state.chain, size_t(buffer.size()), data,
                data);
    const int padding = data[buffer.size() - 1];
    if (padding < 1 || padding > kBlockSize)
        return false;
    const uint8_t *pad = data + buffer.size() - padding;
    if (!std::all_of(pad, pad + padding, [padding](uint8_t byte) { return byte == padding; }))
        return false;
    buffer.truncate(buffer.size() - padding);
    return true;
}

CodecResult Failure(CodecError error, const QString &systemText = {})
{
    return {error, 0, systemText};
}

CodecResult FailureOf(const GuardedBytes &read)
{
    if (read.error == GuardedReadError::TooLarge)
        return Failure(CodecError::TooLarge);
    return Failure(CodecError::CannotOpen, read.systemText);
}

// Only a regular file is a safe: a folder fails at once, and a pipe or a device, which
// could block or never end, is refused without a byte read. A file too large to hold a
// safe is refused before any of it is read.
CodecResult CheckReadable(const QString &path)
{
    const GuardedBytes checked = GuardedFile::Check(path, kMostSafeFileBytes);
    if (!checked.Ok())
        return FailureOf(checked);
    return {CodecError::None, checked.size, {}};
}

CodecResult DecodeFile(const QString &password, const QString &path, QByteArray &buffer)
{
    GuardedBytes read = GuardedFile::Read(path, kMostSafeFileBytes);
    if (!read.Ok())
        return FailureOf(read);
    buffer = std::move(read.bytes);
    if (!DecryptInPlace(buffer, password)) {
        WipeBytes(buffer);
        return Failure(CodecError::WrongPasswordOrDamaged);
    }
    return {CodecError::None, buffer.size(), {}};
}

CodecResult EncodeFile(const QString &password, const QString &path, const QByteArray &payload,
                       const ReplaceCheck &beforeReplace = {})
{
    FileReplacer file(path);
    if (const std::optional<QString> failed = file.Open())
        return Failure(CodecError::WriteFailed, *failed);
    std::optional<QString> failed;
    const bool written
        = EncryptPieces(payload, password, [&file, &failed](const char *bytes, qsizetype count) {
              failed = file.Write(bytes, count);
              return !failed;
          });
    if (!written)
        return Failure(CodecError::WriteFailed, failed.value_or(QString()));
    // The temporary goes with the replacer when the file changed meanwhile.
    if (beforeReplace && !beforeReplace())
        return Failure(CodecError::FileChanged);
    if (const std::optional<QString> notCommitted = file.Commit())
        return Failure(CodecError::WriteFailed, *notCommitted);
    return {CodecError::None, payload.size(), {}};
}

} // namespace

CodecResult SafeCodec::Run(CodecDirection direction, const QString &password, const QString &path,
                           QByteArray &buffer) const
{
    try {
        return RunStep(direction, password, path, buffer);
    } catch (const std::bad_alloc &) {
        WipeBytes(buffer);
        return Failure(CodecError::OutOfMemory);
    }
}

CodecResult SafeCodec::RunStep(CodecDirection direction, const QString &password,
                               const QString &path, QByteArray &buffer)
{
    switch (direction) {
    case CodecDirection::Encode:
        return EncodeFile(password, path, buffer);
    case CodecDirection::Decode:
        return DecodeFile(password, path, buffer);
    case CodecDirection::SizeQuery:
        return CheckReadable(path);
    }
    return Failure(CodecError::CannotOpen);
}

CodecResult SafeCodec::Write(const QString &password, const QString &path,
                             const QByteArray &payload, const ReplaceCheck &beforeReplace) const
{
    return EncodeFile(password, path, payload, beforeReplace);
}

QByteArray SafeCodec::PackBytes(const QByteArray &textBytes)
{
    // A longer text could not be opened again.
    if (textBytes.size() > kMostSafeTextBytes)
        return {};
    uLongf room = compressBound(uLong(textBytes.size()));
    QByteArray payload(kLengthSize + qsizetype(room), Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(textBytes.size()), payload.data());
    const int result = WipedCompress(reinterpret_cast<Bytef *>(payload.data() + kLengthSize), &room,
                                     reinterpret_cast<const Bytef *>(textBytes.constData()),
                                     uLong(textBytes.size()), Z_DEFAULT_COMPRESSION);
    if (result != Z_OK)
        return {};
    // Give back the worst-case room: the payload of a large safe is a fraction of its text.
    // The copy is made by hand so that the room the stream was made in is wiped first.
    QByteArray exact(payload.constData(), kLengthSize + qsizetype(room));
    WipeBytes(payload);
    return exact;
}

std::optional<QByteArray> SafeCodec::UnpackBytes(const QByteArray &payload)
{
    UnpackBytesResult unpacked = UnpackPayload(payload);
    if (!unpacked.Ok())
        return std::nullopt;
    return std::move(unpacked.bytes);
}

UnpackBytesResult SafeCodec::UnpackPayload(const QByteArray &payload)
{
    if (payload.size() < kLengthSize)
        return {CodecError::NotSafePayload, {}};
    const quint32 length = qFromLittleEndian<quint32>(payload.constData());
    const quint64 streamSize = quint64(payload.size() - kLengthSize);
    if (length > kMostInflation * streamSize + kInflationSlack)
        return {CodecError::NotSafePayload, {}};
    if (length > quint64(kMostSafeTextBytes))
        return {CodecError::TooLarge, {}};
    try {
        QByteArray text(qsizetype(length), Qt::Uninitialized);
        // The inflater writes into the room the checked length gave and no further: a
        // stream that would give more than its length field says is not a safe's.
        uLongf produced = length;
        const int result = WipedUncompress(
            reinterpret_cast<Bytef *>(text.data()), &produced,
            reinterpret_cast<const Bytef *>(payload.constData() + kLengthSize), uLong(streamSize));
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result != Z_OK) {
            WipeBytes(text);
            return {CodecError::NotSafePayload, {}};
        }
        text.truncate(qsizetype(produced));
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        return {CodecError::None, std::move(text)};
    } catch (const std::bad_alloc &) {
        return {CodecError::OutOfMemory, {}};
    }
}

QByteArray SafeCodec::Encrypt(const QByteArray &plain, const QString &password)
{
    QByteArray cipher;
    cipher.reserve(plain.size() - plain.size() % kBlockSize + kBlockSize);
    static_cast<void>(EncryptPieces(plain, password, [&cipher](const char *bytes, qsizetype count) {
        cipher.append(bytes, count);
        return true;
    }));
    return cipher;
}

std::optional<QByteArray> SafeCodec::Decrypt(QByteArray cipher, const QString &password)
{
    QByteArray plain = std::move(cipher);
    if (!DecryptInPlace(plain, password)) {
        WipeBytes(plain);
        return std::nullopt;
    }
    return plain;
}
