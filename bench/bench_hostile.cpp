// coffrel-bench-hostile: how quickly and within how much memory crafted safes are refused,
// and how the listing of a deep safe grows with its depth.
#include "BenchReport.h"

#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"
#include "document/ItemWalk.h"
#include "storage/SafeCodec.h"
#include "storage/SafeFile.h"
#include "storage/StrongCodec.h"
#include "storage/StrongCrypto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <cstdio>

namespace {

const QString kPassword = QStringLiteral("bench");
const QString kRefusalChild = QStringLiteral("--open-refused");

// What refusing a crafted file may cost at most.
struct RefusalTarget
{
    double milliseconds = 0;
    qint64 peakKiB = 0;
};

constexpr RefusalTarget kPayloadRefusal{1000, 300 * 1024};
// The costliest header a reader accepts derives its key before the tag can refuse the file:
// a few seconds and the derivation's memory above the program's own.
constexpr RefusalTarget kHeaderRefusal{5000, StrongParameters::kMostMemoryKiB + 64 * 1024};

// Feeds zlib the same 1 MiB block of zeros again and again, so only the compressed result grows in
// memory, not the count bytes it stands for. A count of 0 skips the loop and returns an empty
// array, not a valid empty stream.
QByteArray DeflatedZeros(qint64 count)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const QByteArray piece(1 << 20, '\0');
    QByteArray out;
    char room[1 << 16];
    for (qint64 left = count; left > 0;) {
        const qint64 take = std::min<qint64>(left, piece.size());
        left -= take;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        stream.avail_in = uInt(take);
        // A completely filled room may mean that zlib holds more output, so deflate is called
        // again until it leaves space over. Only then is the input used up and next_in free to be
        // set anew.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(room);
            stream.avail_out = sizeof room;
            // left has already been reduced by this piece, so 0 marks the last one. Z_FINISH makes
            // zlib write the end of the stream, without which an inflater would find it cut short.
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(room, qsizetype(sizeof room - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// Each level opens inside the one before, after that level's cards, and all closing tags follow in
// one run at the end. NestedXml(2, 1) gives level 0 with its card, then level 1 with its card,
// then two closing tags.
QByteArray NestedXml(int depth, int cardsPerLevel)
{
    QByteArray xml = "<Wallet Version=\"1.0\"><Cards>";
    for (int level = 0; level < depth; ++level) {
        xml += "<Category Name=\"level " + QByteArray::number(level) + "\" Descr=\"\">";
        for (int card = 0; card < cardsPerLevel; ++card)
            xml += "<Card Name=\"card " + QByteArray::number(card) + "\"/>";
    }
    return xml + QByteArray("</Category>").repeated(depth) + "</Cards></Wallet>";
}

// A strong safe's header at the largest parameters a reader accepts, in front of a
// ciphertext and tag that no key opens.
QByteArray CostliestHeaderFile()
{
    const StrongParameters parameters
        = StrongParameters::Fresh(StrongParameters::kMostMemoryKiB, StrongParameters::kMostPasses);
    const QByteArray nonce = StrongCrypto::RandomBytes(StrongCrypto::kNonceSize);
    return StrongCodec::HeaderBytes(parameters, nonce) + StrongCrypto::RandomBytes(64);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The child's side: opens the safe once and prints the time and the peak resident size.
int RunRefusalChild(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const OpenResult opened = OpenSafeFile(path, kPassword);
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 peak = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            // A line such as "VmHWM:   20480 kB" loses its six-character label and the padding,
            // and the first word left is 20480.
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    // CheckRefusal splits this line at spaces and cuts the labels by length, so a renamed label or
    // an added field must be changed there too.
    std::printf("error=%d ms=%.1f peak=%lld\n", int(opened.error), milliseconds,
                static_cast<long long>(peak));
    return 0;
}

void CheckRefusal(const QString &name, const QString &path, const RefusalTarget &target)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {kRefusalChild, path});
    child.waitForFinished(120000);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3) {
        PrintLine(QStringLiteral("FAIL  %1: the measuring child gave no figures").arg(name));
        return;
    }
    const int error = fields.at(0).mid(6).toInt();
    const double milliseconds = fields.at(1).mid(3).toDouble();
    const qint64 peak = fields.at(2).mid(5).toLongLong();
    const bool pass = error != 0 && milliseconds < target.milliseconds && peak < target.peakKiB;
    PrintLine(QStringLiteral("%1  %2 refused (error %3) in %4 ms, peak %5 MiB "
                             "(targets: refused, < %6 ms, < %7 MiB)")
                  .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"), name)
                  .arg(error)
                  .arg(milliseconds, 0, 'f', 1)
                  .arg(double(peak) / 1024, 0, 'f', 1)
                  .arg(target.milliseconds)
                  .arg(target.peakKiB / 1024));
}

// The listing's cost per line and per byte at growing depths: flat figures mean the walk
// is linear in what it lists, with no cost that grows with the depth itself.
void CheckListing()
{
    constexpr int kCardsPerLevel = 10;
    QList<double> perByte;
    for (const int depth : {125, 250, 500, kDeepestNesting - 1}) {
        SafeDocument document;
        if (SafeDocument::ParseUtf8(NestedXml(depth, kCardsPerLevel), &document) != DomCode::Ok)
            qFatal("the deep safe does not parse");
        qint64 bytes = 0;
        const double milliseconds = BestMilliseconds(5, [&document, &bytes] {
            bytes = 0;
            static_cast<void>(
                WriteListing(CardsElement(document), [&bytes](const QByteArray &piece) {
                    bytes += piece.size();
                    return true;
                }));
        });
        perByte.append(milliseconds * 1e6 / double(bytes));
        PrintLine(QStringLiteral("ls of %1 levels: %2 ms, %3 lines, %4 KiB, %5 ns a byte")
                      .arg(depth)
                      .arg(milliseconds, 0, 'f', 2)
                      .arg(depth * (kCardsPerLevel + 1))
                      .arg(bytes / 1024)
                      .arg(perByte.constLast(), 0, 'f', 2));
    }
    const double ratio = perByte.constLast() / perByte.constFirst();
    PrintLine(QStringLiteral("%1  ls cost a byte at depth %2 against depth 125: %3 (target < 2)")
                  .arg(ratio < 2 ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                  .arg(kDeepestNesting - 1)
                  .arg(ratio, 0, 'f', 2));
}

int RunBench()
{
    QTemporaryDir folder;
    const QString bomb = folder.filePath(QStringLiteral("bomb.cfl"));
    QByteArray payload(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(0xFFFFFFFFu, payload.data());
    PrintLine(QStringLiteral("making a bomb: 4 GiB of zeros..."));
    WriteFile(bomb, SafeCodec::Encrypt(payload + DeflatedZeros(0xFFFFFFFFll), kPassword));
    const QString deep = folder.filePath(QStringLiteral("deep.cfl"));
    WriteFile(deep, SafeCodec::Encrypt(SafeCodec::PackBytes(NestedXml(100000, 0)), kPassword));
    const QString costly = folder.filePath(QStringLiteral("costly-header.cfl"));
    WriteFile(costly, CostliestHeaderFile());
    CheckRefusal(QStringLiteral("the 4 GiB bomb"), bomb, kPayloadRefusal);
    CheckRefusal(QStringLiteral("the 100,000-level safe"), deep, kPayloadRefusal);
    CheckRefusal(QStringLiteral("the strong header at the most memory and passes"), costly,
                 kHeaderRefusal);
    CheckListing();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == kRefusalChild)
        return RunRefusalChild(QString::fromLocal8Bit(argv[2]));
    return RunBench();
}
