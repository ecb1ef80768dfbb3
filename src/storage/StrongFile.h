#pragma once

#include "storage/SafeFile.h"
#include "storage/StrongCodec.h"

#include <QString>

// Whether the file at `path` begins with the strong format's magic; a missing or unreadable
// file does not.
bool IsStrongSafeFile(const QString &path);

struct [[nodiscard]] StrongFileHeader
{
    OpenError error = OpenError::None;
    StrongHeader header;
    QString systemText;
    bool Ok() const { return error == OpenError::None; }
};

struct [[nodiscard]] StrongFileText
{
    OpenError error = OpenError::None;
    QByteArray utf8;
    SafeKey key;
    QString systemText;
    bool Ok() const { return error == OpenError::None; }
};

// The header of a strong safe file, which needs no password: its version and derivation
// parameters. A file in another format, or one whose header is damaged, gives
// WrongPasswordOrDamaged.
StrongFileHeader ReadStrongSafeHeader(const QString &path);
// The stored UTF-8 text of a strong safe file, and the key it opened with.
StrongFileText ReadStrongSafeText(const QString &path, const QString &password);
// Reads a strong safe file: header, one derivation, decryption, unpacking, parse.
OpenResult OpenStrongSafeFile(const QString &path, const QString &password);
// The same from the bytes of the file.
OpenResult OpenStrongSafeBytes(QByteArray fileBytes, const QString &password);
// The same under a key already derived: the header must carry the key's parameters and
// salt, else the file gives WrongPasswordOrDamaged without a derivation.
OpenResult OpenStrongSafeBytes(QByteArray fileBytes, const StrongKey &key);
// Writes the document as a strong safe under a key derived before, with a fresh nonce; a
// new file is readable by its owner only, and a failed write keeps the previous file whole.
// When `beforeReplace` says no just before the rename, the result is FileChanged and the
// previous file stays as it was.
SaveResult SaveStrongSafeFile(const SafeDocument &document, const QString &path,
                              const StrongKey &key, const ReplaceCheck &beforeReplace = {});
