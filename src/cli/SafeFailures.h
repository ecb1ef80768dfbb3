#pragma once

#include "cli/CliStatus.h"
#include "session/StoreError.h"
#include "storage/CodePage.h"

#include <QString>

// The sentences and exit codes the tool gives for a safe it cannot open, read or write.

// The sentences for a file over the size limit and for one nested too deep.
QString TooLargeText(const QString &path);
QString TooDeepText(const QString &path);
// The exit code and sentence of a command that ran out of memory.
CliStatus OutOfMemory();

// The user's sentence and exit code for a safe, or a file read as one, that could not be
// read or written; the code page names the one a text could not be written in.
CliStatus StoreFailure(const StoreResult &result, const QString &path,
                       CodePage codePage = kDefaultCodePage);
