#pragma once

#include <QString>

// What opening one safe costs in memory, measured in a child process of this program so
// the parent's own buffers and the allocator's history do not count.
struct MemoryUse
{
    bool ok = false;
    qint64 baselineKiB = 0; // resident before opening
    qint64 peakKiB = 0;     // highest resident while opening (VmHWM, reset before)
    qint64 heldKiB = 0;     // resident with the document open afterwards
    bool peakReset = false; // whether the kernel let the peak be reset to the baseline
    QString error;
};

// The argument that makes this program the child that measures.
inline const QString kMemoryChildArgument = QStringLiteral("--measure-open-memory");

// Runs the child on the safe and reads its report.
MemoryUse MeasureOpenMemory(const QString &safePath, const QString &password);
// The child's side: opens the safe, prints its figures, and gives the exit code.
int RunMemoryChild(const QString &safePath, const QString &password);
