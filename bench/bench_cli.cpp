// coffrel-bench-cli: the command-line tool on a safe of 100,000 cards beside the floor its
// commands stand on, each side a child process of its own, run in turn (A, B, A, B, ...):
//   refresh (every auto-change password) against opening and saving the safe alone;
//   export's peak memory against the least that decrypting, inflating, converting to
//   UTF-8 and writing the text need;
//   export --csv, time and peak memory, against the same steps with a parse of the text
//   and each card's values printed quoted, one line a card.
// It prints the medians and PASS or FAIL per target, and always exits 0.
#include "BenchFloors.h"
#include "BenchProcess.h"
#include "BenchReport.h"
#include "BenchSafes.h"

#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <utility>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
constexpr int kCardCount = 100000;
constexpr int kTimePairs = 5;
constexpr int kMemoryPairs = 3;
constexpr double kRefreshRatio = 1.3;
constexpr double kExportMemoryRatio = 1.2;
constexpr double kCsvRatio = 1.3;
constexpr double kCsvMemoryRatio = 1.2;

const QString kWriteSafeChild = QStringLiteral("--write-safe");
const QString kOpenSaveChild = QStringLiteral("--open-and-save");

// The children read the password as the tool does from a pipe: one line of UTF-8.
QString ReadPasswordLine()
{
    std::string line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.push_back(char(c));
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

// The safe is made in a child too: a forked child's peak memory starts from what its
// parent holds at the fork, so the parent must never hold a large safe.
int WriteSafe(const QString &path)
{
    SafeDocument document;
    return SafeDocument::ParseUtf8(BenchSafes::SafeXml(kCardCount), &document) == DomCode::Ok
                   && SaveSafeFile(document, path, SafeKey::Legacy(kPassword)).Ok()
               ? 0
               : 1;
}

// The floor of refresh: the open and the save it cannot do without.
int OpenAndSave(const QString &path, const QString &savePath)
{
    const QString password = ReadPasswordLine();
    const OpenResult opened = OpenSafeFile(path, password);
    if (!opened.Ok())
        return 1;
    return SaveSafeFile(opened.document, savePath, SafeKey::Legacy(password)).Ok() ? 0 : 1;
}

class CliBench
{
public:
    explicit CliBench(const QString &folder)
        : m_folder(folder)
        , m_safe(folder + QStringLiteral("/safe.cfl"))
        , m_input((kPassword + QLatin1Char('\n')).toUtf8())
    {}

    bool WriteSafe() const
    {
        return RunChild(QCoreApplication::applicationFilePath(), {kWriteSafeChild, m_safe}, {}).ok;
    }

    double OpenAndSaveMilliseconds() const
    {
        return Timed(QCoreApplication::applicationFilePath(),
                     {kOpenSaveChild, m_safe, m_folder + QStringLiteral("/saved.cfl")});
    }

    // Every run changes a fresh copy: a refreshed safe has more to refresh next time.
    double RefreshMilliseconds() const
    {
        const QString copy = m_folder + QStringLiteral("/refreshed.cfl");
        QFile::remove(copy);
        if (!QFile::copy(m_safe, copy))
            qFatal("cannot copy the safe to refresh");
        return Timed(QStringLiteral(COFFREL_CLI_PROGRAM), {QStringLiteral("refresh"), copy});
    }

    double ExportFloorKiB() const
    {
        return Peak(QCoreApplication::applicationFilePath(), {BenchFloors::kExport, m_safe});
    }

    double ExportKiB() const
    {
        return Peak(QStringLiteral(COFFREL_CLI_PROGRAM), {QStringLiteral("export"), m_safe});
    }

    ChildRun CsvFloor() const
    {
        return Checked(QCoreApplication::applicationFilePath(), {BenchFloors::kCsv, m_safe});
    }

    ChildRun ExportCsv() const
    {
        return Checked(QStringLiteral(COFFREL_CLI_PROGRAM),
                       {QStringLiteral("export"), m_safe, QStringLiteral("--csv")});
    }

private:
    ChildRun Checked(const QString &program, const QStringList &arguments) const
    {
        const ChildRun run = RunChild(program, arguments, m_input);
        if (!run.ok)
            qFatal("%s", qPrintable(run.error));
        return run;
    }

    double Timed(const QString &program, const QStringList &arguments) const
    {
        return Checked(program, arguments).milliseconds;
    }

    double Peak(const QString &program, const QStringList &arguments) const
    {
        return double(Checked(program, arguments).peakKiB);
    }

    QString m_folder;
    QString m_safe;
    QByteArray m_input;
};

// One alternating run gives both the time and the memory of each side.
void CheckCsv(const CliBench &bench)
{
    QList<double> floorKiB;
    QList<double> csvKiB;
    const PairedTimes times = Alternate(
        kTimePairs,
        [&] {
            const ChildRun run = bench.CsvFloor();
            floorKiB.append(double(run.peakKiB));
            return run.milliseconds;
        },
        [&] {
            const ChildRun run = bench.ExportCsv();
            csvKiB.append(double(run.peakKiB));
            return run.milliseconds;
        });
    BenchReport::CheckPairedRatio(QStringLiteral("export --csv within %1x of its floor, %2 pairs")
                                      .arg(kCsvRatio)
                                      .arg(kTimePairs),
                                  times, kCsvRatio);
    QList<double> ratios;
    for (qsizetype pair = 0; pair < floorKiB.size() && pair < csvKiB.size(); ++pair)
        ratios.append(csvKiB.at(pair) / floorKiB.at(pair));
    const PairedTimes memory{Median(floorKiB), Median(csvKiB), Median(ratios)};
    BenchReport::CheckPairedRatio(
        QStringLiteral("export --csv's peak memory within %1x of its floor's").arg(kCsvMemoryRatio),
        memory, kCsvMemoryRatio, QStringLiteral("KiB"));
}

int RunBench()
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        PrintLine(QStringLiteral("FAIL  cannot make a folder for the safes"));
        return 0;
    }
    // The tool reads its settings from the home: never the user's.
    qputenv("HOME", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toLocal8Bit());
    const CliBench bench(folder.path());
    if (!bench.WriteSafe()) {
        PrintLine(QStringLiteral("FAIL  cannot write the safe of %1 cards").arg(kCardCount));
        return 0;
    }
    PrintLine(QStringLiteral("coffrel-cli on a safe of %1 cards in %2; each side a child "
                             "process, run in turn")
                  .arg(kCardCount)
                  .arg(folder.path()));
    const PairedTimes refresh = Alternate(
        kTimePairs, [&] { return bench.OpenAndSaveMilliseconds(); },
        [&] { return bench.RefreshMilliseconds(); });
    BenchReport::CheckPairedRatio(QStringLiteral("refresh within %1x of open + save, %2 pairs")
                                      .arg(kRefreshRatio)
                                      .arg(kTimePairs),
                                  refresh, kRefreshRatio);
    const PairedTimes memory = Alternate(
        kMemoryPairs, [&] { return bench.ExportFloorKiB(); }, [&] { return bench.ExportKiB(); });
    BenchReport::CheckPairedRatio(
        QStringLiteral("export's peak memory within %1x of the floor's").arg(kExportMemoryRatio),
        memory, kExportMemoryRatio, QStringLiteral("KiB"));
    CheckCsv(bench);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == kWriteSafeChild)
        return WriteSafe(arguments.at(2));
    if (arguments.size() == 4 && arguments.at(1) == kOpenSaveChild)
        return OpenAndSave(arguments.at(2), arguments.at(3));
    if (const int floor = BenchFloors::Run(arguments.mid(1)); floor >= 0)
        return floor;
    return RunBench();
}
