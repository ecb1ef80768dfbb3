// coffrel-bench-long-name: the tool's peak memory on a safe whose one card has a name of
// 255 MiB, the largest text a safe holds in a single name, for the commands that print the
// names: ls, ls --json, search (also --json and --ignore-case). Each must stay within a small
// multiple of the text (kMostRatio); the safe is written by a child process, so the measured
// children start from a small parent. It prints the peaks and PASS or FAIL per command, and exits
// 0.
#include "BenchProcess.h"

#include "document/SafeDocument.h"
#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kPassword = QStringLiteral("bench");
const QString kWriteSafeChild = QStringLiteral("--write-safe");
constexpr qint64 kNameBytes = qint64(255) << 20;
constexpr double kMostRatio = 3.0;

int WriteSafe(const QString &path)
{
    QByteArray xml = "<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">"
                     "<Card Name=\"";
    xml.append(QByteArray(kNameBytes, 'n'));
    xml.append("\"><Value Name=\"Login\">ann</Value></Card></Category></Cards></Wallet>");
    SafeDocument document;
    if (SafeDocument::ParseUtf8(std::move(xml), &document) != DomCode::Ok)
        return 1;
    return SaveSafeFile(document, path, SafeKey::Legacy(kPassword)).Ok() ? 0 : 1;
}

// One command's peak against the target; false when it could not run.
bool Report(const char *what, const QStringList &arguments)
{
    const ChildRun run
        = RunChild(QStringLiteral(COFFREL_CLI_PROGRAM), arguments, (kPassword + u'\n').toUtf8());
    if (!run.ok) {
        std::printf("%-16s could not run: %s\n", what, qPrintable(run.error));
        return false;
    }
    const double ratio = double(run.peakKiB) * 1024 / double(kNameBytes);
    std::printf("%-16s peak %7lld MiB = %.2f x the name (target <= %.1f x): %s\n", what,
                static_cast<long long>(run.peakKiB / 1024), ratio, kMostRatio,
                ratio <= kMostRatio ? "PASS" : "FAIL");
    return true;
}

int RunBench()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString safe = folder.filePath(QStringLiteral("long-name.cfl"));
    if (!RunChild(QCoreApplication::applicationFilePath(), {kWriteSafeChild, safe}, {}).ok) {
        std::printf("could not write the safe\n");
        return 1;
    }
    const QString quiet = QStringLiteral("-q");
    Report("ls", {quiet, QStringLiteral("ls"), safe});
    Report("ls --json", {quiet, QStringLiteral("ls"), safe, QStringLiteral("--json")});
    Report("search", {quiet, QStringLiteral("search"), safe, QStringLiteral("nnn")});
    Report("search --json", {quiet, QStringLiteral("search"), safe, QStringLiteral("nnn"),
                             QStringLiteral("--json")});
    Report("search -i", {quiet, QStringLiteral("search"), safe, QStringLiteral("NNN"),
                         QStringLiteral("--ignore-case")});
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == kWriteSafeChild)
        return WriteSafe(arguments.at(2));
    return RunBench();
}
