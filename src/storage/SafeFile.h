#pragma once

#include "document/SafeDocument.h"
#include "storage/SafeCodec.h"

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
    bool Ok() const { return error == OpenError::None; }
};

struct [[nodiscard]] SaveResult
{
    CodecError error = CodecError::None;
    QString systemText;
    bool Ok() const { return error == CodecError::None; }
};

// Reads a safe file with its password: size query, decode, unpack, parse. Every buffer
// that held decrypted text is overwritten before it is freed.
OpenResult OpenSafeFile(const QString &path, const QString &password,
                        CodePage codePage = kDefaultCodePage);
// Writes a document to a safe file under the password. A new file is readable by its
// owner only; an existing one keeps its permissions; a failed write keeps it whole.
SaveResult SaveSafeFile(const SafeDocument &document, const QString &path, const QString &password,
                        CodePage codePage = kDefaultCodePage);
