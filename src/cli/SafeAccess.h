#pragma once

#include "cli/CliStatus.h"
#include "document/SafeDocument.h"
#include "security/SecretMemory.h"
#include "storage/CodePage.h"
#include "storage/SafeFile.h"

#include <QString>

// An open safe with the password it was opened with, or why it could not be opened.
struct [[nodiscard]] LoadedSafe
{
    ~LoadedSafe() { WipeText(password); }

    CliStatus status;
    SafeDocument document;
    QString password;
};

// The stored text of a safe, or why it could not be read.
struct [[nodiscard]] SafeText
{
    ~SafeText() { WipeText(text); }

    CliStatus status;
    QString text;
};

// Whether the safe file can be opened, checked before a password is asked for it.
CliStatus CheckSafeReadable(const QString &path, CodePage codePage);
// Opens a safe, asking its password under `prompt`.
LoadedSafe LoadSafe(const QString &path, CodePage codePage, const QString &prompt);
// Reads a safe's text as stored, without parsing it, asking its password.
SafeText ReadSafeText(const QString &path, CodePage codePage);
// Writes the document to the safe file; a failed write keeps the previous file.
CliStatus StoreSafe(const SafeDocument &document, const QString &path, const QString &password,
                    CodePage codePage);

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
