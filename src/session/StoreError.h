#pragma once

#include "storage/SafeCodec.h"
#include "storage/SafeFile.h"

#include <QString>
#include <QStringList>

// Why a safe could not be read from or written to its file: the one reason the window and
// the tool are given, whichever step failed.
enum class StoreError {
    None = 0,
    // Reading.
    CannotOpen,             // missing, unreadable, or not a regular file
    TooLarge,               // over the size a safe can have; nothing was read
    WrongPasswordOrDamaged, // it does not decrypt with the password
    NotSafePayload,         // decrypted, but no text comes out of it
    NotWellFormed,          // the text is not a well-formed document
    TooDeep,                // nested deeper than a safe may be
    WouldBeTooDeep,         // a document to write is nested deeper than a safe may be
    OutOfMemory,            // a buffer or the key derivation lacked memory
    // Writing; the previous file stays whole.
    TextNotEncodable, // a name the code page cannot write
    WriteFailed,      // the system refused the write
    Busy,             // another writer held the lock for the whole wait
    CannotLock,       // the safe's folder cannot be opened for its lock
    // Another program wrote the file since it was read; nothing of its version was lost.
    ChangedOnDisk,        // a save that asks first found it; nothing was written
    ChangedConflicts,     // both changed the same places; nothing was written
    ChangedOtherPassword, // its version does not open with the passwords known here
    ChangedKeyBothSides,  // both changed the key (format, parameters or password) differently
    KeepsChanging,        // it kept writing faster than the merges could follow
};

struct [[nodiscard]] StoreResult
{
    StoreError error = StoreError::None;
    QString systemText;
    QStringList conflicts; // the report lines of the conflicts, for ChangedConflicts
    bool Ok() const { return error == StoreError::None; }
    // Whether nothing was written because another program's version is on disk, one the
    // user may merge or overwrite.
    bool ChangedOnDisk() const;
};

// The reason for a failure of the codec or of reading a file, for the store and for a
// reader beneath it (the tool's plain-text export, a file's header).
StoreError StoreErrorOf(OpenError error);
StoreError StoreErrorOf(CodecError error);
