#pragma once

#include "storage/CodePage.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Which step of reading or writing a safe failed.
enum class CodecError {
    None = 0,
    CannotOpen,             // the file is missing, a folder, or cannot be read
    WrongPasswordOrDamaged, // decryption failed: wrong password, or a cut or damaged file
    NotSafePayload,         // decrypted, but no text comes out of it
    TextNotEncodable,       // the text holds a name the code page cannot write
    WriteFailed,            // the file could not be written; the previous one is kept
    FileChanged,            // the file changed since it was read; nothing was written
    TooLarge,               // the file or its text is over the limit below; nothing was read
    TooDeep,                // a document nested deeper than a safe may be; nothing was written
    OutOfMemory,            // a buffer could not be had; nothing was changed
};

// Asked just before a written file replaces the old one: false keeps the old file and
// gives up the write, for a writer that first checks the file is still what it read.
using ReplaceCheck = std::function<bool()>;

// No safe's text may be longer than this: far above any real safe (about half a million
// cards), and low enough that opening a crafted file cannot take the machine's memory.
// The length field of a payload is checked against it before any buffer is made.
inline constexpr qint64 kMostSafeTextBytes = qint64(256) * 1024 * 1024;
// The largest file that can hold such a text: the stored zlib stream of an incompressible
// text, its length field and the cipher's padding.
inline constexpr qint64 kMostSafeFileBytes = kMostSafeTextBytes + kMostSafeTextBytes / 1000 + 4096;

enum class CodecDirection { Encode, Decode, SizeQuery };

struct [[nodiscard]] CodecResult
{
    CodecError error = CodecError::None;
    qint64 count = 0;   // bytes encrypted, bytes decrypted, or the file's size
    QString systemText; // the system's reason, where there is one
    bool Ok() const { return error == CodecError::None; }
};

// The bytes of a payload's text, or why there are none.
struct [[nodiscard]] UnpackBytesResult
{
    CodecError error = CodecError::None;
    QByteArray bytes;
    bool Ok() const { return error == CodecError::None; }
};

// Turns a safe's text and password into a safe file and back. The file is DES-CBC
// ciphertext (PKCS #5 padding) under key and IV taken from the SHA-1 digest of the
// password's UTF-16LE units; inside is a 4-byte little-endian text length followed by a
// zlib stream of the text in the code page.
class SafeCodec
{
public:
    explicit SafeCodec(CodePage codePage = kDefaultCodePage)
        : m_codePage(codePage)
    {}

    CodePage Page() const { return m_codePage; }

    // Encode: encrypts `buffer` (a payload) into the file at `path`, through a temporary
    // file renamed over the old one, so a failed write keeps the previous file whole.
    // Decode: reads and decrypts the whole file into `buffer`.
    // SizeQuery: only opens the file and gives its size.
    // Only a regular file is read, and none larger than kMostSafeFileBytes (TooLarge). A
    // failed allocation gives OutOfMemory; `buffer` is then wiped and empty.
    CodecResult Run(CodecDirection direction, const QString &password, const QString &path,
                    QByteArray &buffer) const;

    // Encode with a check just before the rename: a check that says no gives FileChanged
    // and leaves the file as it is.
    CodecResult Write(const QString &password, const QString &path, const QByteArray &payload,
                      const ReplaceCheck &beforeReplace) const;

    // The payload for a text already in the code page: its length, then its zlib stream;
    // empty for a text over kMostSafeTextBytes, which could not be opened again.
    static QByteArray PackBytes(const QByteArray &textBytes);
    // The bytes of a payload's text, or none when the payload is not a safe's.
    static std::optional<QByteArray> UnpackBytes(const QByteArray &payload);
    // The same, telling a text over kMostSafeTextBytes (TooLarge) from a payload that is
    // not a safe's (NotSafePayload), and an allocation that failed (OutOfMemory).
    static UnpackBytesResult UnpackPayload(const QByteArray &payload);

    // The cipher on its own: whole-buffer DES-CBC with PKCS #5 padding. Decrypt works in
    // the buffer it is given: a caller that moves the file's bytes in holds no second copy.
    static QByteArray Encrypt(const QByteArray &plain, const QString &password);
    static std::optional<QByteArray> Decrypt(QByteArray cipher, const QString &password);

private:
    static CodecResult RunStep(CodecDirection direction, const QString &password,
                               const QString &path, QByteArray &buffer);

    CodePage m_codePage;
};
