#pragma once

#include "cli/CliStatus.h"
#include "cli/SafeFailures.h"
#include "document/SafeDocument.h"
#include "security/SecretMemory.h"
#include "session/SafeStore.h"
#include "storage/CodePage.h"
#include "storage/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// Whether a command opens a safe only to read it, or to change and write it back. A safe
// opened to change is locked against other writers from the moment its password opened it
// to the end of the command.
enum class SafeUse { Read, Change };

// An open safe with the password it was opened with and the key its saves go under (for a
// strong safe, derived once while opening), or why it could not be opened. Its store holds
// the bytes read, which a save compares with.
struct [[nodiscard]] LoadedSafe
{
    ~LoadedSafe() { WipeText(password); }

    CliStatus status;
    SafeDocument document;
    QString password;
    SafeKey key;
    std::shared_ptr<SafeStore> store;
};

// The stored text of a safe in UTF-8, or why it could not be read.
struct [[nodiscard]] SafeTextUtf8
{
    CliStatus status;
    QByteArray utf8;
};

// Whether the safe file can be opened, checked before a password is asked for it.
CliStatus CheckSafeReadable(const QString &path);
// Opens a safe, asking its password under `prompt`. The file is read, once, before the
// password is asked: a pipe, a device or a folder is refused at once.
LoadedSafe LoadSafe(const QString &path, CodePage codePage, const QString &prompt,
                    SafeUse use = SafeUse::Change);
// Opens a safe with the first of the `known` passwords that opens it; only when none
// does, its password is asked under `prompt`.
LoadedSafe LoadSafeWith(const QString &path, CodePage codePage, const QString &prompt,
                        const QStringList &known, SafeUse use = SafeUse::Change);
// Opens a safe with the first of the `known` passwords that opens it, asking none: when
// none does, the failure is WrongPassword and the caller asks in its turn. It shares
// nothing with other opens, so several can run side by side in threads.
LoadedSafe LoadSafeKnown(const QString &path, CodePage codePage, const QStringList &known);

// A safe's file read and its password asked, not yet opened with it: work that needs the
// password can start before the open, beside it.
struct [[nodiscard]] AskedSafe
{
    ~AskedSafe() { WipeText(password); }

    CliStatus status;
    QString password;
    std::shared_ptr<SafeStore> store;
};
AskedSafe ReadSafeAsking(const QString &path, CodePage codePage, const QString &prompt);
// Opens the safe read with the password asked, to read it only.
LoadedSafe OpenAskedSafe(const AskedSafe &asked);

// Two safes opened to read them side by side.
struct [[nodiscard]] LoadedPair
{
    LoadedSafe first;
    LoadedSafe second;
};
// Opens two safes to read them, asking the first one's password under `firstPrompt`. The
// second is read and tried with that password in a thread of its own while the first
// opens; only when it does not open the second is its own password asked, under
// `secondPrompt`. The files are read, the passwords asked and the failures given in the
// order LoadSafeWith would for one and then the other.
LoadedPair LoadSafePair(const QString &firstPath, const QString &secondPath, CodePage codePage,
                        const QString &firstPrompt, const QString &secondPrompt);

// Reads a safe's text as stored, without parsing it, asking its password: in UTF-8,
// converted from the code page without a UTF-16 copy, what export writes at a large
// safe's least memory.
SafeTextUtf8 ReadSafeTextUtf8(const QString &path, CodePage codePage);
// Writes the document back to the safe it was loaded from, under its key; a failed write
// keeps the previous file. What another program wrote meanwhile is merged in, or nothing
// is written when the changes conflict (see SafeWriter.h).
CliStatus StoreSafe(const LoadedSafe &safe, const SafeDocument &document);
// The same under a new key, made before: a change of password or format.
CliStatus RekeySafe(const LoadedSafe &safe, const SafeDocument &document, const SafeKey &key,
                    const QString &password);
// Writes a new safe, or replaces the file at `path` whatever it holds (an output file).
CliStatus StoreNewSafe(const SafeDocument &document, const QString &path, const SafeKey &key,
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

// Writes text to standard output as UTF-8.
CliStatus WriteOutput(const QString &text);
// Writes UTF-8 bytes to standard output as they are.
CliStatus WriteOutputUtf8(const QByteArray &utf8);
// The plaintext of an export: to standard output when `path` is empty, else to that file,
// written whole or not at all and readable by its owner only, also when it replaces a file
// others could read.
CliStatus WriteExportUtf8(const QString &path, const QByteArray &utf8);
