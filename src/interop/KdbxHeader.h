#pragma once

#include "interop/KdbxCrypto.h"
#include "interop/KdbxError.h"

#include <QByteArray>
#include <QtGlobal>

// The key derivation a database names: AES-KDF or Argon2 with their parameters.
struct KdbxKdf
{
    enum class Kind { Aes, Argon2d, Argon2id };
    Kind kind = Kind::Argon2id;
    QByteArray seed;         // AES-KDF's seed or Argon2's salt
    quint64 rounds = 0;      // AES-KDF
    quint64 memoryBytes = 0; // Argon2
    quint64 iterations = 0;
    quint32 lanes = 1;
    quint32 version = 0x13;

    // The derived (transformed) key of a composite key; empty when it cannot be derived.
    QByteArray Derive(const QByteArray &composite) const;
};

// The unencrypted header of a KDBX 3.1 or 4.x file.
struct KdbxHeader
{
    quint16 major = 4;
    quint16 minor = 0;
    KdbxCrypto::Cipher cipher = KdbxCrypto::Cipher::ChaCha20;
    bool gzip = true;
    QByteArray masterSeed;
    QByteArray iv;
    KdbxKdf kdf;
    // KDBX 3.1 only: the inner stream and the check of the key.
    QByteArray protectedStreamKey;
    QByteArray streamStartBytes;
    quint32 innerStreamId = 0;
    qsizetype size = 0; // bytes of the header in the file

    // Whether the bytes begin like a KeePass 2 database, whatever its version.
    static bool IsKdbx(const QByteArray &bytes);
    // Reads the header at the start of the file.
    [[nodiscard]] static KdbxError Read(const QByteArray &bytes, KdbxHeader *header);
    // The header bytes of a KDBX 4 file.
    QByteArray Write4() const;
};
