/*
 * Saves a document through its store and turns the outcome into a command's status. Failures are
 * worded by StoreFailure, while a write that succeeded may still put notes on standard error,
 * which one process-wide flag silences.
 */
#include "cli/SafeWriter.h"

#include "cli/CliTexts.h"
#include "cli/SafeFailures.h"
#include "document/PathName.h"

#include <cstdio>

namespace {

bool g_notesShown = true;

void PrintNote(const QString &text)
{
    if (!g_notesShown)
        return;
    const QString line = CliTexts::kErrorPrefix + VisibleLines(text) + QLatin1Char('\n');
    std::fputs(line.toUtf8().constData(), stderr);
}

} // namespace

void SetMergeNotesShown(bool shown)
{
    g_notesShown = shown;
}

CliStatus WriteThroughStore(SafeStore &store, const SafeDocument &document, const SafeKey *newKey,
                            const QString &newPassword)
{
    // Without a new key this is a plain save, and newPassword is not used.
    const StoreSaved saved
        = newKey ? store.Rekey(document, *newKey, newPassword) : store.Save(document);
    if (!saved.result.Ok())
        return StoreFailure(saved.result, store.Path(), store.Page());
    if (saved.merged)
        PrintNote(CliTexts::kChangedAndMerged.arg(store.Path()));
    if (saved.keyFrom == KeySide::Theirs)
        PrintNote(CliTexts::kKeptOtherKey.arg(store.Path()));
    return CliStatus::Success();
}
