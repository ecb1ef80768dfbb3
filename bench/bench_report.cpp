// coffrel-bench-report: the password report of a 100,000-card safe, without a breach list
// and with a sorted SHA-1 list of about 1 GB (COFFREL_BENCH_BREACH_MB sets its size). The
// report must take at most 2 s without the list and 3 s with it, and the process's own
// memory may grow by at most half of what the open safe takes, with or without the list. It prints
// PASS or FAIL per target and always exits 0: timings vary between machines.
#include "BenchReport.h"
#include "BenchSafes.h"

#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"
#include "health/BreachList.h"
#include "health/PasswordReport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kCardCount = 100000;
constexpr qint64 kDefaultListMegabytes = 1024;

// One of this process's memory figures in KiB from /proc/self/status: "RssAnon" is its own
// memory (the document, the report), "RssFile" the pages of files it maps, which belong
// to the kernel's page cache and are given back under pressure.
qint64 StatusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 ResidentKiB()
{
    return StatusKiB("RssAnon");
}

// Writes a list of evenly spread, ascending hashes of about `megabytes`, as the download
// has them ("HASH:COUNT\r\n").
bool WriteBreachList(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 lines = megabytes * 1024 * 1024 / 46;
    const double step = 18446744073709551615.0 / double(lines);
    QByteArray block;
    for (qint64 line = 0; line < lines; ++line) {
        const quint64 high = quint64(double(line) * step);
        const QByteArray tail
            = QCryptographicHash::hash(QByteArray::number(line), QCryptographicHash::Sha1)
                  .toHex()
                  .toUpper()
                  .left(24);
        block += QByteArray::number(high, 16).toUpper().rightJustified(16, '0') + tail + ':'
                 + QByteArray::number(line % 1000 + 1) + "\r\n";
        if (block.size() > (1 << 20)) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return file.write(block) == block.size();
}

double TimeReport(const SafeDocument &document, const BreachList *list)
{
    QElapsedTimer timer;
    timer.start();
    const PasswordReport report
        = PasswordReport::Build(CardsElement(document), QDateTime::currentDateTime(), list);
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    if (report.Counts().cards == 0)
        PrintLine(QStringLiteral("FAIL  the report found no cards"));
    return milliseconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::unique_ptr<QTemporaryDir> folder = BenchSafes::MakeFolder();
    if (!folder)
        return 0;
    const qint64 before = ResidentKiB();
    SafeDocument document;
    if (SafeDocument::ParseUtf8(BenchSafes::SafeXml(kCardCount), &document) != DomCode::Ok) {
        PrintLine(QStringLiteral("FAIL  cannot make the safe to measure"));
        return 0;
    }
    const qint64 open = ResidentKiB() - before;
    BenchReport report({kCardCount});
    report.Record(QStringLiteral("report, no breach list"), kCardCount,
                  TimeReport(document, nullptr));
    const qint64 grown = ResidentKiB() - before - open;

    const qint64 megabytes = qEnvironmentVariableIsSet("COFFREL_BENCH_BREACH_MB")
                                 ? qEnvironmentVariableIntValue("COFFREL_BENCH_BREACH_MB")
                                 : kDefaultListMegabytes;
    const QString listPath = folder->filePath(QStringLiteral("pwned.txt"));
    if (!WriteBreachList(listPath, megabytes)) {
        PrintLine(QStringLiteral("FAIL  cannot write the breach list"));
        return 0;
    }
    BreachList list(listPath);
    if (list.Open() != BreachList::Error::None) {
        PrintLine(QStringLiteral("FAIL  cannot open the breach list"));
        return 0;
    }
    report.Record(QStringLiteral("report, %1 MB breach list").arg(megabytes), kCardCount,
                  TimeReport(document, &list));
    // The list is searched in its mapping: the pages the searches touched stay in the page
    // cache, shown for what they are; the process's own memory is what must stay small.
    const qint64 grownWithList = ResidentKiB() - before - open;
    PrintLine(QStringLiteral("info  pages of the list mapped after the report: %1 KiB")
                  .arg(StatusKiB("RssFile")));
    report.PrintTable(QStringLiteral("one run"));
    report.CheckRatio(QStringLiteral("report without a list within 2 s"),
                      report.Milliseconds(QStringLiteral("report, no breach list"), kCardCount),
                      2000, 1.0);
    report.CheckRatio(
        QStringLiteral("report with the list within 3 s"),
        report.Milliseconds(QStringLiteral("report, %1 MB breach list").arg(megabytes), kCardCount),
        3000, 1.0);
    report.CheckRatio(QStringLiteral("memory the report adds, against the open safe (KiB)"),
                      double(grown), double(open), 0.5);
    report.CheckRatio(QStringLiteral("memory the report with the list adds (KiB)"),
                      double(grownWithList), double(open), 0.5);
    return 0;
}
