#pragma once

#include "interop/KdbxCrypto.h"
#include "interop/KdbxError.h"
#include "interop/KdbxHeader.h"
#include "interop/KdbxKey.h"

#include <QByteArray>
#include <QList>

#include <memory>

// The decrypted inside of a KeePass database: its XML, the stream that hides its
// protected values, and (KDBX 4) the attachments of its inner header.
struct [[nodiscard]] KdbxPayload
{
    KdbxError error = KdbxError::None;
    quint16 major = 0;
    QByteArray xml;
    qsizetype xmlStart = 0; // where the XML begins in `xml`, after a KDBX 4 inner header
    std::unique_ptr<KdbxCrypto::InnerStream> stream;
    QList<QByteArray> binaries;
};

// Opens a KDBX 3.1 or 4.x file with the key: checks the header, derives the key, checks
// the blocks and unpacks the XML.
KdbxPayload ReadKdbxFile(const QByteArray &bytes, const KdbxKey &key);

// What a KDBX 4 file is written with: ChaCha20 outside, Argon2id, gzip, ChaCha20 inside.
struct KdbxWriteParameters
{
    quint32 argon2MemoryKiB = 64 * 1024;
    quint32 argon2Iterations = 10;
    quint32 argon2Lanes = 2;
};

// The stream a new file hides its protected values with, and the key it is made from.
struct KdbxInnerKey
{
    QByteArray key = KdbxCrypto::RandomBytes(64);
    std::unique_ptr<KdbxCrypto::InnerStream> Stream() const;
};

// A KDBX 4 file holding the XML (its protected values hidden with `inner`) and the
// attachments; empty when the key cannot be derived.
QByteArray WriteKdbx4File(const QByteArray &xml, const QList<QByteArray> &binaries,
                          const KdbxInnerKey &inner, const KdbxKey &key,
                          const KdbxWriteParameters &parameters);
