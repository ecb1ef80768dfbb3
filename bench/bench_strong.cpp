// coffrel-bench-strong: opens and saves the same deterministic safes in the fixed and the
// strong format in one run, and checks that a strong safe costs its key derivation plus no
// more than 1.2 times the fixed format, opening and saving alike. The strong safes get the
// parameters a new password gets on this machine (64 MiB, passes for about half a second).
// The derivation alone varies by more than the rest of an open takes, so the target compares
// the same open of a strong safe under the least parameters (8 KiB, one pass), whose
// derivation costs a few microseconds, with the fixed format.
// It also calibrates a few new passwords in turn and checks that the derivation each one gets,
// which is what every open of its safe costs, takes 0.4 to 0.8 s on this machine.
// It prints PASS or FAIL per target and always exits 0: timings vary between machines.
#include "BenchReport.h"
#include "BenchSafes.h"

#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
const QList<int> kCardCounts = {1000, 10000};
constexpr int kRepetitions = 5;

namespace Step {
const QString kLegacyOpen = QStringLiteral("open, fixed format");
const QString kStrongOpen = QStringLiteral("open, strong");
const QString kDerive = QStringLiteral("  key derivation (Argon2id)");
const QString kCheapOpen = QStringLiteral("open, strong, least derivation");
const QString kLegacySave = QStringLiteral("save, fixed format");
const QString kStrongSave = QStringLiteral("save, strong (key held)");
} // namespace Step

void Measure(BenchReport &report, int count, const QString &folder, const SafeKey &strong)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(BenchSafes::SafeXml(count), &document) != DomCode::Ok) {
        PrintLine(QStringLiteral("FAIL  cannot make the safe of %1 cards").arg(count));
        return;
    }
    const QString legacyPath = folder + QStringLiteral("/fixed-%1.cfl").arg(count);
    const QString strongPath = folder + QStringLiteral("/strong-%1.cfl").arg(count);
    const QString cheapPath = folder + QStringLiteral("/cheap-%1.cfl").arg(count);
    const std::optional<SafeKey> cheap
        = SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1));
    if (!cheap || !SaveSafeFile(document, cheapPath, *cheap).Ok()) {
        PrintLine(QStringLiteral("FAIL  cannot write the strong safe of %1 cards").arg(count));
        return;
    }
    const SafeKey legacy = SafeKey::Legacy(kPassword);
    report.Record(Step::kLegacySave, count, BestMilliseconds(kRepetitions, [&] {
                      static_cast<void>(SaveSafeFile(document, legacyPath, legacy));
                  }));
    report.Record(Step::kStrongSave, count, BestMilliseconds(kRepetitions, [&] {
                      static_cast<void>(SaveSafeFile(document, strongPath, strong));
                  }));
    report.Record(Step::kLegacyOpen, count, BestMilliseconds(kRepetitions, [&] {
                      static_cast<void>(OpenSafeFile(legacyPath, kPassword));
                  }));
    report.Record(Step::kStrongOpen, count, BestMilliseconds(kRepetitions, [&] {
                      static_cast<void>(OpenSafeFile(strongPath, kPassword));
                  }));
    report.Record(Step::kCheapOpen, count, BestMilliseconds(kRepetitions, [&] {
                      static_cast<void>(OpenSafeFile(cheapPath, kPassword));
                  }));
    const StrongParameters &parameters = strong.Strong()->Parameters();
    report.Record(Step::kDerive, count, BestMilliseconds(kRepetitions, [&] {
                      static_cast<void>(StrongKey::Derive(kPassword, parameters));
                  }));
}

void CheckTargets(const BenchReport &report)
{
    for (const int count : kCardCounts) {
        const double beyond = report.Milliseconds(Step::kStrongOpen, count)
                              - report.Milliseconds(Step::kDerive, count);
        PrintLine(QStringLiteral("      strong open of %1 cards less its derivation: %2 ms "
                                 "(two noisy measurements apart)")
                      .arg(count)
                      .arg(beyond, 0, 'f', 2));
        report.CheckRatio(
            QStringLiteral("strong open of %1 cards beyond derivation vs fixed").arg(count),
            report.Milliseconds(Step::kCheapOpen, count),
            report.Milliseconds(Step::kLegacyOpen, count), 1.2);
        report.CheckRatio(QStringLiteral("strong save of %1 cards vs fixed").arg(count),
                          report.Milliseconds(Step::kStrongSave, count),
                          report.Milliseconds(Step::kLegacySave, count), 1.2);
    }
}

constexpr int kCalibrations = 3;
constexpr double kLeastOpenMilliseconds = 400;
constexpr double kMostOpenMilliseconds = 800;

void CheckCalibrations()
{
    for (int calibration = 1; calibration <= kCalibrations; ++calibration) {
        const StrongParameters parameters = StrongParameters::Calibrated();
        QList<double> timings;
        for (int repetition = 0; repetition < kRepetitions; ++repetition)
            timings.append(BestMilliseconds(
                1, [&] { static_cast<void>(StrongKey::Derive(kPassword, parameters)); }));
        const double median = Median(timings);
        const bool within = median >= kLeastOpenMilliseconds && median <= kMostOpenMilliseconds;
        PrintLine(QStringLiteral("%1  calibration %2: %3 passes, derivation %4 ms (median of %5), "
                                 "wanted %6 to %7 ms")
                      .arg(within ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                      .arg(calibration)
                      .arg(parameters.passes)
                      .arg(median, 0, 'f', 1)
                      .arg(kRepetitions)
                      .arg(kLeastOpenMilliseconds)
                      .arg(kMostOpenMilliseconds));
    }
}

int RunBench()
{
    const std::unique_ptr<QTemporaryDir> folder = BenchSafes::MakeFolder();
    if (!folder)
        return 0;
    const std::optional<SafeKey> strong = SafeKey::ForNewPassword(SafeFormat::Strong, kPassword);
    if (!strong) {
        PrintLine(QStringLiteral("FAIL  cannot derive a strong key"));
        return 0;
    }
    const StrongParameters &parameters = strong->Strong()->Parameters();
    PrintLine(QStringLiteral("Safes in %1 (COFFREL_BENCH_DIR chooses the disk); best of %2 runs; "
                             "strong safes: Argon2id %3 KiB, %4 passes\n")
                  .arg(folder->path())
                  .arg(kRepetitions)
                  .arg(parameters.memoryKiB)
                  .arg(parameters.passes));
    BenchReport report(kCardCounts);
    for (const int count : kCardCounts)
        Measure(report, count, folder->path(), *strong);
    report.PrintTable();
    PrintLine(QString());
    CheckTargets(report);
    CheckCalibrations();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return RunBench();
}
