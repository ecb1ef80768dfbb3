#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <chrono>

// The key derivation of a strong safe: Argon2id (version 1.3, one lane) over the password's
// UTF-8 bytes with this memory, these passes and this salt, giving a 32-byte key.
struct StrongParameters
{
    static constexpr qsizetype kSaltSize = 16;
    // What a reader accepts, checked before anything is derived, so that a crafted header
    // costs at most the memory and the passes a new password can get: 64 MiB, and about
    // three seconds on a desktop of today for each password tried.
    static constexpr quint32 kLeastMemoryKiB = 8;
    static constexpr quint32 kMostMemoryKiB = 64 * 1024;
    static constexpr quint32 kLeastPasses = 1;
    static constexpr quint32 kMostPasses = 100;
    // What a new password gets: 64 MiB, and as many passes as take about half a second here.
    static constexpr quint32 kDefaultMemoryKiB = 64 * 1024;
    static constexpr quint32 kLeastDefaultPasses = 2;
    // Every safe this program writes opens again.
    static_assert(kDefaultMemoryKiB <= kMostMemoryKiB && kLeastDefaultPasses <= kMostPasses);
    static constexpr std::chrono::milliseconds kTargetTime{500};
    // How often each of the two short derivations of a calibration is timed; the median of
    // each stands, so that a moment of a busy machine in either cannot set the cost.
    static constexpr int kCalibrationRounds = 5;

    quint32 memoryKiB = kDefaultMemoryKiB;
    quint32 passes = kLeastDefaultPasses;
    QByteArray salt; // kSaltSize random bytes

    // Whether a reader may derive a key under these parameters.
    bool WithinLimits() const;

    // Parameters with a fresh random salt and the given cost.
    static StrongParameters Fresh(quint32 memoryKiB, quint32 passes);
    // The parameters of a new password: 64 MiB and the passes that take about the target
    // time on this machine, measured now (at least two).
    static StrongParameters Calibrated();
    // The passes that take about the target time, from timings in milliseconds of derivations
    // at the default memory with one pass and with two. A pass after the first is taken to
    // cost between a quarter of the first and the whole of it (the first also fills the
    // memory), whatever the timings say; any failed timing (zero or less) gives the least.
    [[nodiscard]] static quint32 PassesFromTimings(QList<double> onePass, QList<double> twoPasses);
};
