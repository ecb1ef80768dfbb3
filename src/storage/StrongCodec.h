#pragma once

#include "storage/StrongKey.h"
#include "storage/StrongParameters.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Why the bytes of a strong safe could not be read or written.
enum class StrongError {
    None = 0,
    NotStrong,      // the bytes do not begin with the strong format's magic
    Truncated,      // shorter than a header and a tag
    UnknownVersion, // a format version this program does not know
    OverLimits,     // derivation parameters outside the reader's limits
    NotAuthentic,   // the tag does not verify: wrong password, or a changed byte
    NotSafePayload, // authentic, but no text comes out of the payload
    NoKey,          // the key could not be derived (memory is short)
    TooLarge,       // a text too long for the format's limits
    OutOfMemory,    // memory ran out unpacking the text
};

// The header of a strong safe as read from a file.
struct StrongHeader
{
    quint8 version = 0;
    StrongParameters parameters;
    QByteArray nonce;
};

struct [[nodiscard]] StrongHeaderResult
{
    StrongError error = StrongError::None;
    StrongHeader header;
    bool Ok() const { return error == StrongError::None; }
};

struct [[nodiscard]] StrongTextResult
{
    StrongError error = StrongError::None;
    QByteArray utf8;
    std::optional<StrongKey> key; // the key the file opened with, for the saves that follow
    bool Ok() const { return error == StrongError::None; }
};

// The strong safe format: a 57-byte header (magic, version, Argon2id memory and passes,
// salt, nonce; integers little-endian), then the XChaCha20-Poly1305 ciphertext of the
// payload with the whole header as additional data, then the 16-byte tag. The payload is
// the 8-byte length of the safe's UTF-8 XML text followed by its zlib stream.
class StrongCodec
{
public:
    static constexpr char kMagic[8] = {'\x89', 'C', 'F', 'S', '\r', '\n', '\x1a', '\n'};
    static constexpr quint8 kVersion = 1;
    // Where each field of the header begins.
    static constexpr qsizetype kVersionOffset = 8;
    static constexpr qsizetype kMemoryOffset = 9;
    static constexpr qsizetype kPassesOffset = 13;
    static constexpr qsizetype kSaltOffset = 17;
    static constexpr qsizetype kNonceOffset = kSaltOffset + StrongParameters::kSaltSize;
    static constexpr qsizetype kHeaderSize = kNonceOffset + StrongCrypto::kNonceSize;
    static constexpr qsizetype kLengthSize = 8;
    // The longest text a reader unpacks: the same bound as every safe's (256 MiB).
    static constexpr quint64 kLargestText = quint64(1) << 28;

    static bool HasMagic(QByteArrayView bytes);
    // Reads and checks the header: magic, size, version, and the limits of its parameters.
    static StrongHeaderResult ReadHeader(QByteArrayView file);
    static QByteArray HeaderBytes(const StrongParameters &parameters, QByteArrayView nonce);

    // The whole file for a text under a key, with a fresh random nonce; empty when the text
    // is too long or compression fails.
    static QByteArray Seal(QByteArrayView utf8, const StrongKey &key);
    // The text of a file under a key already derived (its header must carry a known
    // version); the buffer is decrypted in place.
    static StrongTextResult OpenWithKey(QByteArray file, const StrongKey &key);
    // The text of a file under its password: the header's parameters are checked, the key
    // is derived once, and it comes back with the text.
    static StrongTextResult Open(QByteArray file, const QString &password);

    // The payload step on its own. Unpacking gives the text, NotSafePayload or OutOfMemory
    // (and no key).
    static QByteArray PackText(QByteArrayView utf8);
    static StrongTextResult UnpackText(QByteArrayView payload);
};
