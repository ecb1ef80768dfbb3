#pragma once

#include "cli/CliStatus.h"

#include <QString>

#include <chrono>

// The lock that makes the tool's commands on one safe take turns: a lock file in the
// user's runtime folder, named after the safe's canonical path, so a file-sync tool
// watching the safe's folder never sees it. A command holds it from reading the safe to
// writing it; the lock goes when the process ends, also when it dies.
class SafeLock
{
public:
    // How long a command waits for another one's lock before it gives up.
    static constexpr std::chrono::milliseconds kWait{10000};

    // Takes the lock of the safe at `path` for the rest of the process, waiting up to
    // kWait; taking it again for the same safe succeeds at once.
    [[nodiscard]] static CliStatus Take(const QString &path);
    // The lock file's path for a safe.
    static QString LockFilePath(const QString &safePath);
};
