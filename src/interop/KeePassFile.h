#pragma once

#include "interop/KdbxDatabase.h"
#include "interop/KdbxFile.h"
#include "interop/KdbxKey.h"
#include "interop/KdbxToSafe.h"
#include "interop/KdbxXml.h"

#include <QByteArray>

// Reads a KeePass database (KDBX 3.1 or 4.x) with its key straight into a safe; its
// attachments are named for `attachmentFolder`.
KdbxRead ImportKeePassFile(const QByteArray &bytes, const KdbxKey &key,
                           const QString &attachmentFolder);

// The bytes of a KDBX 4 file (Argon2id, ChaCha20) holding the database; empty when the
// key could not be derived.
QByteArray WriteKeePassFile(const KdbxDatabase &database, const KdbxKey &key,
                            const KdbxWriteParameters &parameters = {});
