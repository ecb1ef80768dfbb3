// coffrel-bench-shared: the cost of the guarded write (the lock, the exchange and the
// comparison) against a plain save of a 100,000-card safe, and 16 tool processes changing
// one strong safe at once. It prints PASS or FAIL per target and always exits 0: timings
// vary between machines.
#include "BenchReport.h"
#include "BenchSafes.h"

#include "session/SafeStore.h"
#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
constexpr int kCardCount = 100000;
// Each pair is one plain and one guarded save, and the medians of the two sides are what gets
// printed.
constexpr int kPairs = 7;
constexpr int kWriters = 16;
// With 16 writers, a complete run must leave 16 x 30 = 480 cards in the shared safe.
constexpr int kChangesEach = 30;

// Runs one step and returns its time even when the step failed: the FAIL line marks the failure,
// but the number still goes into the caller's medians.
double TimedMilliseconds(const std::function<bool()> &step)
{
    QElapsedTimer timer;
    timer.start();
    if (!step())
        PrintLine(QStringLiteral("FAIL  a save failed"));
    return double(timer.nsecsElapsed()) / 1e6;
}

void CheckGuardedSave(const QString &folder)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(BenchSafes::SafeXml(kCardCount), &document) != DomCode::Ok) {
        PrintLine(QStringLiteral("FAIL  the bench safe does not parse"));
        return;
    }
    const QString plain = folder + QStringLiteral("/plain.cfl");
    const QString guarded = folder + QStringLiteral("/guarded.cfl");
    const SafeKey key = SafeKey::Legacy(kPassword);
    // The guarded file has to exist before the store can open it; the plain one needs no such
    // start, as nothing opens it first.
    if (!SaveSafeFile(document, guarded, key).Ok()) {
        PrintLine(QStringLiteral("FAIL  cannot write %1").arg(guarded));
        return;
    }
    // Opened once, outside the timed steps, so the comparison measures saves alone. The same store
    // then makes every guarded save.
    SafeStore store;
    if (!store.Open(guarded, kPassword).result.Ok()) {
        PrintLine(QStringLiteral("FAIL  cannot open %1").arg(guarded));
        return;
    }
    // Both sides write the same unchanged document, which leaves the way of saving as the
    // difference between them.
    const PairedTimes times = Alternate(
        kPairs,
        [&] { return TimedMilliseconds([&] { return SaveSafeFile(document, plain, key).Ok(); }); },
        [&] { return TimedMilliseconds([&] { return store.Save(document).result.Ok(); }); });
    PrintLine(QStringLiteral("save of %1 cards: plain %2 ms, with lock, exchange and check %3 ms")
                  .arg(kCardCount)
                  .arg(times.medianA, 0, 'f', 1)
                  .arg(times.medianB, 0, 'f', 1));
    // The target allows 5% on top: against a plain save of 400 ms, a guarded one may take 420 ms.
    BenchReport::CheckPairedRatio(
        QStringLiteral("guarded save of %1 cards vs plain save").arg(kCardCount), times, 1.05);
}

// One writer: a shell loop of the tool adding its own cards, one command each.
std::unique_ptr<QProcess> StartWriter(const QString &safe, int writer)
{
    QStringList script;
    for (int change = 0; change < kChangesEach; ++change)
        script << QStringLiteral("printf '%s\\n' \"$PW\" | \"%1\" add-card \"%2\" Bench W%3-%4; "
                                 "echo $?")
                      .arg(QStringLiteral(COFFREL_CLI_PROGRAM), safe)
                      .arg(writer)
                      .arg(change);
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The script reads the password as "$PW", in quotes because it contains spaces. The status
    // echoed after the pipe is that of its last command, the tool, not of printf.
    environment.insert(QStringLiteral("PW"), kPassword);
    // Half of them as cron or ssh would run them.
    if (writer % 2 == 1)
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process->setProcessEnvironment(environment);
    // Returns without waiting for the shell, so the writers overlap. The caller must keep the
    // process object, since destroying a running QProcess kills it.
    process->start(QStringLiteral("sh"), {QStringLiteral("-c"), script.join(u'\n')});
    return process;
}

void CheckConcurrentStrongWriters(const QString &folder)
{
    const QString safe = folder + QStringLiteral("/shared-strong.cfl");
    SafeDocument document;
    const QByteArray empty = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Bench\" "
                             "Descr=\"\"/></Cards></Wallet>";
    // No key may come back, so the condition below tests it before the save dereferences it.
    const std::optional<SafeKey> key = SafeKey::ForNewPassword(SafeFormat::Strong, kPassword);
    if (SafeDocument::ParseUtf8(empty, &document) != DomCode::Ok || !key
        || !SaveSafeFile(document, safe, *key).Ok()) {
        PrintLine(QStringLiteral("FAIL  cannot make %1").arg(safe));
        return;
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> writers;
    // All writers start before the first wait; waiting inside this loop would run them one after
    // another.
    for (int writer = 0; writer < kWriters; ++writer)
        writers.push_back(StartWriter(safe, writer));
    std::map<int, int> codes;
    for (const std::unique_ptr<QProcess> &writer : writers) {
        // -1 switches off the default timeout of 30 seconds, so a slow writer is still read to its
        // end.
        writer->waitForFinished(-1);
        for (const QByteArray &line : writer->readAllStandardOutput().split('\n')) {
            // The output ends in a newline, so the split yields an empty last piece. Its toInt()
            // would be 0 and count as one more success.
            if (!line.isEmpty())
                ++codes[line.toInt()];
        }
    }
    QStringList counts;
    for (const auto &[code, count] : codes)
        counts << QStringLiteral("exit %1: %2").arg(code).arg(count);
    const OpenResult opened = OpenSafeFile(safe, kPassword);
    // The space in "<Card " keeps the <Cards> element out of the count. A safe that does not open
    // gives -1, which can never equal the expected total.
    const int cards
        = opened.Ok() ? int(opened.document.XmlText().count(QStringLiteral("<Card "))) : -1;
    PrintLine(QStringLiteral("%1 writers x %2 changes on a strong safe: %3 ms; %4; %5 cards in "
                             "the safe")
                  .arg(kWriters)
                  .arg(kChangesEach)
                  .arg(double(timer.elapsed()), 0, 'f', 0)
                  .arg(counts.join(QStringLiteral(", ")))
                  .arg(cards));
    // Exit codes alone are not enough: if every command returned 0 but 479 cards were found, a
    // change was overwritten and the check fails. No output at all leaves the map empty and fails
    // too.
    const bool passed = codes.size() == 1 && codes.contains(0) && cards == kWriters * kChangesEach;
    PrintLine(QStringLiteral("%1  every change of concurrent strong writers kept, none gave up")
                  .arg(passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Held until main returns, because both checks write their safes below this folder.
    const std::unique_ptr<QTemporaryDir> folder = BenchSafes::MakeFolder();
    if (!folder)
        return 0;
    PrintLine(
        QStringLiteral("Safes in %1 (COFFREL_BENCH_DIR chooses the disk)\n").arg(folder->path()));
    CheckGuardedSave(folder->path());
    CheckConcurrentStrongWriters(folder->path());
    return 0;
}
