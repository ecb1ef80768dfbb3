#pragma once

#include <QString>

// Why a KeePass database could not be read or written.
enum class KdbxError {
    None,
    NotKdbx,
    UnsupportedVersion,
    UnsupportedCipher,
    UnsupportedKdf,
    KdfTooCostly,
    WrongKey,
    BadKeyFile,
    Damaged,
    TooDeep,
    Unstorable, // a text holds a character a safe cannot store
};

// The message for the user; `name` is the file's name.
QString KdbxErrorText(KdbxError error, const QString &name);
