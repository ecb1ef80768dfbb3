/*
 * Maps each KdbxError to one sentence for the user, led by the file's name; None gives an empty
 * string.
 */
#include "interop/KdbxError.h"

QString KdbxErrorText(KdbxError error, const QString &name)
{
    // There is no default case, so a compiler can warn when a new error has no message here.
    switch (error) {
    case KdbxError::None:
        return {};
    case KdbxError::NotKdbx:
        return QStringLiteral("%1: not a KeePass database").arg(name);
    case KdbxError::UnsupportedVersion:
        return QStringLiteral("%1: a KeePass database of a version this program cannot read "
                              "(it reads KDBX 3.1 and 4.x)")
            .arg(name);
    case KdbxError::UnsupportedCipher:
        return QStringLiteral("%1: the KeePass database uses a cipher this program cannot "
                              "read (it reads AES-256, ChaCha20 and Twofish)")
            .arg(name);
    case KdbxError::UnsupportedKdf:
        return QStringLiteral("%1: the KeePass database uses a key derivation this program "
                              "cannot read (it reads AES-KDF, Argon2d and Argon2id)")
            .arg(name);
    // The limits are spelled out in the text rather than taken from constants, so a change to the
    // limits in force must be made here as well. ReadKdbxFile also gives this error when the
    // derivation returns nothing.
    case KdbxError::KdfTooCostly:
        return QStringLiteral("%1: the KeePass database asks for a key derivation beyond "
                              "what this program allows (at most 4 GiB of memory for Argon2, "
                              "2,000,000,000 rounds for AES-KDF)")
            .arg(name);
    case KdbxError::WrongKey:
        return QStringLiteral("%1: wrong password or key file for this KeePass database").arg(name);
    case KdbxError::BadKeyFile:
        return QStringLiteral("%1: the key file is damaged").arg(name);
    case KdbxError::Damaged:
        return QStringLiteral("%1: the KeePass database is damaged").arg(name);
    case KdbxError::TooDeep:
        return QStringLiteral("%1: the KeePass database nests its groups too deeply").arg(name);
    case KdbxError::Unstorable:
        return QStringLiteral("%1: the KeePass database holds a character a safe cannot store")
            .arg(name);
    }
    // Reached only by a number outside the enum, which a cast could produce.
    return {};
}
