#pragma once

#include "cli/CliStatus.h"
#include "document/SafeDocument.h"
#include "security/SecretMemory.h"
#include "storage/CodePage.h"
#include "storage/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether a command opens a safe only to read it, or to change and write it back. A safe
// opened to change is locked against the tool's other commands until the command ends.
enum class SafeUse { Read, Change };

// An open safe with the password it was opened with and the key its saves go under (for a
// strong safe, derived once while opening), or why it could not be opened.
struct [[nodiscard]] LoadedSafe
{
    ~LoadedSafe() { WipeText(password); }

    CliStatus status;
    SafeDocument document;
    QString password;
    SafeKey key;
};

// The stored text of a safe in UTF-8, or why it could not be read.
struct [[nodiscard]] SafeTextUtf8
{
    CliStatus status;
    QByteArray utf8;
};

// Whether the safe file can be opened, checked before a password is asked for it.
CliStatus CheckSafeReadable(const QString &path, CodePage codePage);
// Opens a safe, asking its password under `prompt`.
LoadedSafe LoadSafe(const QString &path, CodePage codePage, const QString &prompt,
                    SafeUse use = SafeUse::Change);
// Opens a safe with the first of the `known` passwords that opens it; only when none
// does, its password is asked under `prompt`.
LoadedSafe LoadSafeWith(const QString &path, CodePage codePage, const QString &prompt,
                        const QStringList &known, SafeUse use);
// Reads a safe's text as stored, without parsing it, asking its password: in UTF-8,
// converted from the code page without a UTF-16 copy, what export writes at a large
// safe's least memory.
SafeTextUtf8 ReadSafeTextUtf8(const QString &path, CodePage codePage);
// Writes the document to the safe file in the key's format, under a key derived before; a
// failed write keeps the previous file. It holds the safe's lock, and merges in what
// another program wrote to the file since this command read it, or writes nothing when
// the changes conflict (see SafeWriter.h).
CliStatus StoreSafe(const SafeDocument &document, const QString &path, const SafeKey &key,
                    CodePage codePage);
// The key of a new password in the chosen format; for a strong safe its parameters are
// measured on this machine and the key derived, once ("not enough memory" when the
// derivation cannot have its memory).
struct [[nodiscard]] NewSafeKey
{
    CliStatus status;
    SafeKey key;
};
NewSafeKey KeyForNewPassword(SafeFormat format, const QString &password);

// The sentences for a file over the size limit and for one nested too deep.
QString TooLargeText(const QString &path);
QString TooDeepText(const QString &path);
// The exit code and sentence of a command that ran out of memory.
CliStatus OutOfMemory();

// The user's sentence and exit code for a failure to open a safe.
CliStatus OpenFailure(OpenError error, const QString &path, const QString &systemText);
// The user's sentence and exit code for a failure of the codec on a safe.
CliStatus CodecFailure(CodecError error, const QString &path, const QString &systemText,
                       CodePage codePage);

// Writes text to standard output as UTF-8.
CliStatus WriteOutput(const QString &text);
// Writes UTF-8 bytes to standard output as they are.
CliStatus WriteOutputUtf8(const QByteArray &utf8);
