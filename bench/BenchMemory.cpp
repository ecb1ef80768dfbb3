/*
 * Measures the memory of opening a safe by running this same program again as a child.
 * MeasureOpenMemory starts it with the measuring argument, RunMemoryChild opens the safe there and
 * prints one line of figures, and the parent picks that line apart. The printf format and the
 * regular expression must therefore change together.
 */
#include "BenchMemory.h"

#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace {

// A field of /proc/self/status such as "VmRSS:   1234 kB", in KiB; -1 when absent.
qint64 StatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a longer field name with the same beginning from matching. For "VmRSS:
    // 1234 kB" the rest is trimmed to "1234 kB", and its first word gives 1234.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Writing 5 to clear_refs resets the peak resident size to the current one (Linux 4.0).
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

int RunMemoryChild(const QString &safePath, const QString &password)
{
    // The order matters: the baseline is read and the peak reset before the open. `opened` stays
    // alive to the end, so the held figure includes the document.
    const qint64 baseline = StatusKiB("VmRSS");
    const bool reset = ResetPeak();
    const OpenResult opened = OpenSafeFile(safePath, password);
    const qint64 peak = StatusKiB("VmHWM");
    const qint64 held = StatusKiB("VmRSS");
    if (!opened.Ok() || baseline < 0 || peak < 0)
        return 1;
    std::printf("baseline=%lld peak=%lld held=%lld reset=%d\n", static_cast<long long>(baseline),
                static_cast<long long>(peak), static_cast<long long>(held), reset ? 1 : 0);
    return 0;
}

MemoryUse MeasureOpenMemory(const QString &safePath, const QString &password)
{
    MemoryUse use;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {kMemoryChildArgument, safePath, password});
    // Also false when the child cannot start or runs longer than ten minutes (600000 ms).
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        use.error = QStringLiteral("the measuring child failed: %1")
                        .arg(QString::fromLocal8Bit(child.readAllStandardError()));
        return use;
    }
    // Accepts digits only, so a held figure of -1 ends as "no figures".
    static const QRegularExpression pattern(
        QStringLiteral("baseline=(\\d+) peak=(\\d+) held=(\\d+) reset=(\\d)"));
    const QRegularExpressionMatch match
        = pattern.match(QString::fromLatin1(child.readAllStandardOutput()));
    if (!match.hasMatch()) {
        use.error = QStringLiteral("the measuring child gave no figures");
        return use;
    }
    use.ok = true;
    use.baselineKiB = match.captured(1).toLongLong();
    use.peakKiB = match.captured(2).toLongLong();
    use.heldKiB = match.captured(3).toLongLong();
    use.peakReset = match.captured(4) == QLatin1String("1");
    return use;
}
