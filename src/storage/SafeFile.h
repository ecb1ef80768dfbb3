#pragma once

#include "document/SafeDocument.h"
#include "storage/SafeCodec.h"
#include "storage/SafeKey.h"

// The outcome of reading a safe: which step failed, and the document when none did.
enum class OpenError {
    None = 0,
    CannotOpen,             // step 1: the file cannot be opened or read
    WrongPasswordOrDamaged, // step 2: decryption failed
    NotSafePayload,         // step 3: no text comes out of the payload
    NotWellFormed,          // the text is not a well-formed XML document
    TooLarge,               // the file or its text is over kMostSafeTextBytes
    TooDeep,                // categories nested deeper than kDeepestNesting
    OutOfMemory,            // a buffer could not be had on the way
};

struct [[nodiscard]] OpenResult
{
    OpenError error = OpenError::None;
    SafeDocument document;
    QString systemText;
    // What the saves of the opened safe go under: its format with the password, or the key
    // derived while opening it.
    SafeKey key;
    bool Ok() const { return error == OpenError::None; }
    SafeFormat Format() const { return key.Format(); }
};

struct [[nodiscard]] SaveResult
{
    CodecError error = CodecError::None;
    QString systemText;
    bool Ok() const { return error == CodecError::None; }
};

// Reads a safe file with its password. A file that begins with the strong format's magic is
// read as a strong safe; any other as the fixed format: size query, decode, unpack, parse.
// Every buffer that held decrypted text is overwritten before it is freed.
OpenResult OpenSafeFile(const QString &path, const QString &password,
                        CodePage codePage = kDefaultCodePage);
// Reads a safe from the bytes of its file, as OpenSafeFile reads it from the file, in
// either format.
OpenResult OpenSafeBytes(QByteArray fileBytes, const QString &password,
                         CodePage codePage = kDefaultCodePage);
// Reads a safe from its file's bytes with a key already derived, as saves under that key
// write it: nothing is derived, so a strong safe opens this way only when its header
// carries the key's parameters and salt (else WrongPasswordOrDamaged).
OpenResult OpenSafeBytes(QByteArray fileBytes, const SafeKey &key,
                         CodePage codePage = kDefaultCodePage);

// The whole file of a safe as a save writes it, or why it cannot be written.
struct [[nodiscard]] EncodedSafe
{
    CodecError error = CodecError::None;
    QByteArray bytes;
    bool Ok() const { return error == CodecError::None; }
};
// The file's bytes for a document in the key's format: the fixed format under its password
// and code page, a strong safe under its key with a fresh nonce.
EncodedSafe EncodeSafeFile(const SafeDocument &document, const SafeKey &key,
                           CodePage codePage = kDefaultCodePage);

// Writes a document to a safe file in the key's format: the fixed format under its password
// and code page, a strong safe under its derived key with a fresh nonce (nothing is derived
// here). A new file is readable by its owner only; an existing one keeps its permissions; a
// failed write keeps it whole. `beforeReplace` is asked just before the new file replaces
// the old one; when it says no, the result is FileChanged and the old file stays as it was.
SaveResult SaveSafeFile(const SafeDocument &document, const QString &path, const SafeKey &key,
                        CodePage codePage = kDefaultCodePage,
                        const ReplaceCheck &beforeReplace = {});
