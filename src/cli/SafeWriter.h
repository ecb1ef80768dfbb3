#pragma once

#include "cli/CliStatus.h"
#include "document/SafeDocument.h"
#include "session/SafeStore.h"

#include <QString>

// The one way the tool writes a safe: through its store, which holds the safe's lock only
// around the write and, as the new file replaces the old one, compares what it replaced
// with the bytes read. When another program wrote the file meanwhile, its changes are
// merged in (base: what was read) and the result is written; when both changed the same
// places, or both changed the key, nothing of theirs is lost and the command fails.

// Whether a write that merged another program's changes says so on standard error; -q
// leaves the note out (failures are still printed).
void SetMergeNotesShown(bool shown);

// Saves the document through the store, under its key or, given one, a new key.
CliStatus WriteThroughStore(SafeStore &store, const SafeDocument &document,
                            const SafeKey *newKey = nullptr, const QString &newPassword = {});
