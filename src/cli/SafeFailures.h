#pragma once

#include "cli/CliStatus.h"
#include "session/SafeStore.h"
#include "storage/CodePage.h"
#include "storage/SafeFile.h"

#include <QString>

// The sentences and exit codes the tool gives for a safe it cannot open, read or write.

// The sentences for a file over the size limit and for one nested too deep.
QString TooLargeText(const QString &path);
QString TooDeepText(const QString &path);
// The exit code and sentence of a command that ran out of memory.
CliStatus OutOfMemory();

// The user's sentence and exit code for a failure of the store.
CliStatus StoreFailure(const StoreResult &result, const QString &path, CodePage codePage);
// The user's sentence and exit code for a failure to open a safe.
CliStatus OpenFailure(OpenError error, const QString &path, const QString &systemText);
// The user's sentence and exit code for a failure of the codec on a safe.
CliStatus CodecFailure(CodecError error, const QString &path, const QString &systemText,
                       CodePage codePage);
