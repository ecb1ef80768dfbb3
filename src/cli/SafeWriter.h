#pragma once

#include "cli/CliStatus.h"
#include "document/SafeDocument.h"
#include "storage/CodePage.h"
#include "storage/SafeKey.h"

#include <QByteArray>
#include <QString>

// The one way the tool writes a safe. Each safe a command opened to change is remembered
// with the bytes read and their password; the write then holds the safe's lock and,
// just before the new file replaces the old one, compares the file with those bytes. When
// another program wrote the file meanwhile, its changes are merged in (base: what was
// read) and the result is written; when both changed the same places, nothing is written.

// Whether a write that merged another program's changes says so on standard error; -q
// leaves the note out (failures are still printed).
void SetMergeNotesShown(bool shown);

// Remembers the bytes a command read from a safe, and the password that opened them.
void RememberRead(const QString &path, const QByteArray &bytes, const QString &password);

// Writes the document to the safe in the key's format, as described above. A safe no
// command read (a new one, an output file) is written under its lock without a check.
CliStatus WriteSafeChecked(const SafeDocument &document, const QString &path, const SafeKey &key,
                           CodePage codePage);
