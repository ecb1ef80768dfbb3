// coffrel-bench: opens and saves deterministic safes of 1,000, 10,000 and 100,000 cards
// and measures each step those are made of, then checks the ratios the program aims at.
// It prints PASS or FAIL per target and always exits 0: timings vary between machines.
#include "BenchMemory.h"
#include "BenchReport.h"
#include "BenchSafes.h"

#include "storage/SafeFile.h"
#include "storage/WipedZlib.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <pugixml.hpp>
#include <zlib.h>

namespace {

// Prepare saves with this password and MeasureOpen, MeasureSave and the memory check reuse it, so
// it has to stay the same for a whole run. The ä keeps it outside plain ASCII.
const QString kPassword = QStringLiteral("Bench Pässwort 1");
// CheckTargets, CheckWiping and RunBench ask for 10000 and 100000 by literal value, so dropping
// either count here leaves their checks without measurements.
const QList<int> kCardCounts = {1000, 10000, 100000};
constexpr CodePage kPage = kDefaultCodePage;

namespace Step {
// These strings are the keys under which times are recorded and read back, so the two leading
// spaces of a step within an open or save belong to the key.
const QString kOpen = QStringLiteral("open (OpenSafeFile)");
const QString kDecrypt = QStringLiteral("  decrypt (DES-CBC)");
const QString kInflate = QStringLiteral("  inflate (zlib)");
const QString kDecode = QStringLiteral("  code page to UTF-8");
const QString kParse = QStringLiteral("  parse (SafeDocument::ParseUtf8)");
// Indented like the steps of an open, but only a yardstick for kParse: CheckTargets leaves it out
// of the sum the whole open is compared with.
const QString kPugiParse = QStringLiteral("  pugixml parse alone");
const QString kSave = QStringLiteral("save (SaveSafeFile)");
const QString kSerialize = QStringLiteral("  serialize (XmlUtf8)");
const QString kEncode = QStringLiteral("  UTF-8 to code page");
const QString kDeflate = QStringLiteral("  deflate (zlib)");
const QString kEncrypt = QStringLiteral("  encrypt (DES-CBC)");
const QString kWrite = QStringLiteral("  write to disk (QSaveFile)");
const QString kWipedDeflate = QStringLiteral("deflate, zlib's memory wiped");
const QString kPlainDeflate = QStringLiteral("deflate, zlib's memory not wiped");
const QString kWipedInflate = QStringLiteral("inflate, zlib's memory wiped");
const QString kPlainInflate = QStringLiteral("inflate, zlib's memory not wiped");
} // namespace Step

// One safe file prepared for the measurements.
struct BenchSafeFile
{
    int cardCount = 0;
    QString path;
    // Kept beside the path because CheckMemory passes both on to have the safe opened in another
    // process.
    QString password;
    qint64 xmlBytes = 0; // size of the safe's XML text in UTF-8
};

// One safe at every stage of its way to the disk, so each step runs on the very bytes the
// whole open or save would see.
struct PreparedSafe
{
    BenchSafeFile file;
    SafeDocument document;
    // The document serialized again, which is what a save would start from, not the generator's
    // own text.
    QByteArray utf8;
    // utf8 converted to kPage; the input of the deflate and decode measurements.
    QByteArray textBytes;
    // textBytes after PackBytes; the input of both the inflate and the encrypt measurements.
    QByteArray payload;
    QByteArray cipher;
};

// The introductory line RunBench prints states these numbers in words, so the two change together.
int Repetitions(int cardCount)
{
    return cardCount >= 100000 ? 3 : 5;
}

// Returns null when the generated XML does not parse or the safe cannot be saved; RunBench then
// stops the whole run.
std::unique_ptr<PreparedSafe> Prepare(int cardCount, const QString &folder)
{
    auto safe = std::make_unique<PreparedSafe>();
    if (SafeDocument::ParseUtf8(BenchSafes::SafeXml(cardCount), &safe->document) != DomCode::Ok)
        return nullptr;
    safe->utf8 = safe->document.XmlUtf8();
    safe->textBytes = EncodeXmlUtf8(safe->utf8, kPage).value_or(QByteArray());
    safe->payload = SafeCodec::PackBytes(safe->textBytes);
    safe->cipher = SafeCodec::Encrypt(safe->payload, kPassword);
    safe->file = {cardCount, folder + QStringLiteral("/safe-%1.cfl").arg(cardCount), kPassword,
                  safe->utf8.size()};
    // The whole open is timed on this file, while its steps are timed on the buffers above, so
    // both must come from the same document, password and code page.
    if (!SaveSafeFile(safe->document, safe->file.path, SafeKey::Legacy(kPassword), kPage).Ok())
        return nullptr;
    return safe;
}

// Times the whole open first, then each of its steps alone on the prepared bytes, so CheckTargets
// can compare the whole with the sum of its parts.
void MeasureOpen(BenchReport &report, const PreparedSafe &safe)
{
    const int count = safe.file.cardCount;
    const int repetitions = Repetitions(count);
    report.Record(Step::kOpen, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(OpenSafeFile(safe.file.path, kPassword, kPage));
                  }));
    report.Record(Step::kDecrypt, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(SafeCodec::Decrypt(safe.cipher, kPassword));
                  }));
    report.Record(Step::kInflate, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(SafeCodec::UnpackBytes(safe.payload));
                  }));
    report.Record(Step::kDecode, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(DecodeTextUtf8(safe.textBytes, kPage));
                  }));
    // Both parsers get their own copy of the text made outside the timing: each parses
    // in place.
    double parse = 1e300;
    // Both minimums start far above any real time, so the first run always replaces them.
    double pugiParse = 1e300;
    // The best time is kept by hand because a parse uses up its buffer: BestMilliseconds with
    // several repetitions would parse an already altered text from the second run on.
    for (int i = 0; i < repetitions; ++i) {
        QByteArray copy = safe.utf8;
        // Copies of a QByteArray share their bytes until one is written to. Detaching here makes
        // the real copy now; otherwise it would be made inside the timed parse.
        copy.detach();
        SafeDocument document;
        // Moving the copy in keeps its bytes unshared, and the document lives outside the lambda,
        // so destroying it is not timed.
        parse = std::min(parse, BestMilliseconds(1, [&] {
                             static_cast<void>(SafeDocument::ParseUtf8(std::move(copy), &document));
                         }));
        QByteArray pugiCopy = safe.utf8;
        pugiCopy.detach();
        // Declared after pugiCopy and so destroyed before it: a document loaded in place points
        // into that buffer, which has to outlive it.
        pugi::xml_document pugiDocument;
        // parse_ws_pcdata_single keeps whitespace-only text that is the sole content of an
        // element, which the default flags drop; naming the encoding spares pugixml its detection.
        pugiParse = std::min(pugiParse, BestMilliseconds(1, [&] {
                                 static_cast<void>(pugiDocument.load_buffer_inplace(
                                     pugiCopy.data(), size_t(pugiCopy.size()),
                                     pugi::parse_default | pugi::parse_ws_pcdata_single,
                                     pugi::encoding_utf8));
                             }));
    }
    report.Record(Step::kParse, count, parse);
    report.Record(Step::kPugiParse, count, pugiParse);
}

// QSaveFile writes to a temporary file and puts it in place on commit. After a short write the
// commit is skipped, so a file already at the path stays as it was.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    return file.write(bytes) == bytes.size() && file.commit();
}

void MeasureSave(BenchReport &report, const PreparedSafe &safe, const QString &folder)
{
    const int count = safe.file.cardCount;
    const int repetitions = Repetitions(count);
    // A path of its own, so the file Prepare wrote stays untouched for the memory check that
    // follows all the measurements.
    const QString savePath = folder + QStringLiteral("/saved-%1.cfl").arg(count);
    report.Record(Step::kSave, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(SaveSafeFile(safe.document, savePath, SafeKey::Legacy(kPassword), kPage));
                  }));
    report.Record(Step::kSerialize, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(safe.document.XmlUtf8());
                  }));
    report.Record(Step::kEncode, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(EncodeXmlUtf8(safe.utf8, kPage));
                  }));
    report.Record(Step::kDeflate, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(SafeCodec::PackBytes(safe.textBytes));
                  }));
    report.Record(Step::kEncrypt, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(SafeCodec::Encrypt(safe.payload, kPassword));
                  }));
    const QString writePath = folder + QStringLiteral("/written-%1.cfl").arg(count);
    report.Record(Step::kWrite, count, BestMilliseconds(repetitions, [&] {
                      static_cast<void>(WriteFile(writePath, safe.cipher));
                  }));
}

// zlib's calls alone, through the wiping allocator and through zlib's own, on the text of
// the safe: the open and save that use the plain calls take the difference less.
void MeasureWiping(BenchReport &report, const PreparedSafe &safe)
{
    const int count = safe.file.cardCount;
    const int repetitions = Repetitions(count);
    const auto *text = reinterpret_cast<const Bytef *>(safe.textBytes.constData());
    const uLong textSize = uLong(safe.textBytes.size());
    // compressBound gives the largest size the packed text can reach, so deflate cannot run out of
    // room even on text that does not shrink.
    QByteArray packed(qsizetype(compressBound(textSize)), Qt::Uninitialized);
    QByteArray unpacked(safe.textBytes.size(), Qt::Uninitialized);
    // The pointers are taken once, outside the timing; resizing either array after this would
    // leave them dangling.
    auto *packedData = reinterpret_cast<Bytef *>(packed.data());
    auto *unpackedData = reinterpret_cast<Bytef *>(unpacked.data());
    // Shared by both lambdas: a deflate leaves the packed length here and the inflates read it, so
    // a deflate must run first.
    uLongf packedSize = 0;
    const auto deflateWith = [&](auto compressor) {
        // zlib takes the capacity in and gives the length back through the same variable. Without
        // this reset the second run would be offered only the length of the first result.
        packedSize = uLongf(packed.size());
        static_cast<void>(
            compressor(packedData, &packedSize, text, textSize, Z_DEFAULT_COMPRESSION));
    };
    const auto inflateWith = [&](auto uncompressor) {
        // A local size, so every run starts from the full capacity and packedSize stays as the
        // deflate left it.
        uLongf size = uLongf(unpacked.size());
        static_cast<void>(uncompressor(unpackedData, &size, packedData, packedSize));
    };
    report.Record(Step::kPlainDeflate, count,
                  BestMilliseconds(repetitions, [&] { deflateWith(compress2); }));
    report.Record(Step::kWipedDeflate, count,
                  BestMilliseconds(repetitions, [&] { deflateWith(WipedCompress); }));
    // Both inflates read the output of the last wiped deflate, so they work on identical input.
    report.Record(Step::kPlainInflate, count,
                  BestMilliseconds(repetitions, [&] { inflateWith(uncompress); }));
    report.Record(Step::kWipedInflate, count,
                  BestMilliseconds(repetitions, [&] { inflateWith(WipedUncompress); }));
}

// Estimates the time without wiping by swapping the wiped zlib time for the plain one. With an
// open of 100 ms, a wiped inflate of 30 and a plain one of 27, the estimate is 97 ms and the ratio
// 1.03, within 1.05.
void CheckWiping(const BenchReport &report)
{
    constexpr int kCount = 100000;
    const double open = report.Milliseconds(Step::kOpen, kCount);
    const double save = report.Milliseconds(Step::kSave, kCount);
    report.CheckRatio(QStringLiteral("open of 100,000 cards, zlib's memory wiped vs not"), open,
                      open - report.Milliseconds(Step::kWipedInflate, kCount)
                          + report.Milliseconds(Step::kPlainInflate, kCount),
                      1.05);
    report.CheckRatio(QStringLiteral("save of 100,000 cards, zlib's memory wiped vs not"), save,
                      save - report.Milliseconds(Step::kWipedDeflate, kCount)
                          + report.Milliseconds(Step::kPlainDeflate, kCount),
                      1.05);
}

// Reads times by step and card count, so it has to run after every count has been measured.
void CheckTargets(const BenchReport &report)
{
    const double open10 = report.Milliseconds(Step::kOpen, 10000);
    const double save10 = report.Milliseconds(Step::kSave, 10000);
    report.CheckRatio(
        QStringLiteral("open of 10,000 cards vs decrypt+inflate+convert+parse"), open10,
        report.Sum({Step::kDecrypt, Step::kInflate, Step::kDecode, Step::kParse}, 10000), 1.5);
    report.CheckRatio(QStringLiteral("our parse of 10,000 cards vs pugixml's"),
                      report.Milliseconds(Step::kParse, 10000),
                      report.Milliseconds(Step::kPugiParse, 10000), 2.0);
    report.CheckRatio(
        QStringLiteral("save of 10,000 cards vs serialize+convert+deflate+encrypt+write"), save10,
        report.Sum({Step::kSerialize, Step::kEncode, Step::kDeflate, Step::kEncrypt, Step::kWrite},
                   10000),
        1.3);
    // Ten times the cards may take twelve times as long: 20 ms for 10,000 allows 240 ms for
    // 100,000. Quadratic growth would come to about a hundred times.
    report.CheckRatio(QStringLiteral("open of 100,000 cards vs 10,000"),
                      report.Milliseconds(Step::kOpen, 100000), open10, 12.0);
    report.CheckRatio(QStringLiteral("save of 100,000 cards vs 10,000"),
                      report.Milliseconds(Step::kSave, 100000), save10, 12.0);
    CheckWiping(report);
}

void CheckMemory(const BenchReport &report, const BenchSafeFile &file)
{
    PrintLine(QString());
    PrintLine(
        QStringLiteral(
            "Memory: a child process of this program reads VmRSS from /proc/self/status as the\n"
            "baseline, resets the peak (echo 5 > /proc/self/clear_refs), opens the %1-card safe\n"
            "with OpenSafeFile and reads VmHWM (the peak while opening) and VmRSS (with the\n"
            "document open). The target compares the peak above the baseline with the size of\n"
            "the safe's XML text in UTF-8.")
            .arg(file.cardCount));
    // A fresh process is measured because this one has already grown through the benchmarks, which
    // would hide what a single open needs.
    const MemoryUse use = MeasureOpenMemory(file.path, file.password);
    if (!use.ok) {
        PrintLine(QStringLiteral("FAIL  memory: %1").arg(use.error));
        return;
    }
    PrintLine(QStringLiteral("  XML text %1 KiB; baseline %2 KiB, peak %3 KiB, held %4 KiB%5")
                  .arg(file.xmlBytes / 1024)
                  .arg(use.baselineKiB)
                  .arg(use.peakKiB)
                  .arg(use.heldKiB)
                  .arg(use.peakReset ? QString()
                                     : QStringLiteral(" (peak not resettable: it includes "
                                                      "start-up)")));
    PrintLine(QStringLiteral("  document held: %1 KiB above the baseline")
                  .arg(use.heldKiB - use.baselineKiB));
    // For an XML text of 2048 KiB, a baseline of 30000 KiB and a peak of 38000 KiB, the ratio is
    // 8000 / 2048, about 3.9, under the limit of 5.
    report.CheckRatio(
        QStringLiteral("peak memory opening %1 cards vs its XML text (KiB)").arg(file.cardCount),
        double(use.peakKiB - use.baselineKiB), double(file.xmlBytes) / 1024.0, 5.0);
}

int RunBench()
{
    // A QTemporaryDir by default deletes its folder when destroyed, so this owner has to live
    // until CheckMemory has opened its file.
    const std::unique_ptr<QTemporaryDir> folder = BenchSafes::MakeFolder();
    if (!folder)
        return 0;
    PrintLine(QStringLiteral("Safes in %1 (COFFREL_BENCH_DIR chooses the disk); code page %2; "
                             "best of 5 runs (3 for 100,000 cards)\n")
                  .arg(folder->path())
                  .arg(int(kPage)));
    BenchReport report(kCardCounts);
    // Keeps the safe of 10,000 cards beyond the loop; the others are freed at the end of their
    // round, before the next one is prepared.
    std::unique_ptr<PreparedSafe> memorySafe;
    for (const int count : kCardCounts) {
        std::unique_ptr<PreparedSafe> safe = Prepare(count, folder->path());
        if (!safe) {
            PrintLine(QStringLiteral("FAIL  cannot prepare the safe of %1 cards").arg(count));
            return 0;
        }
        PrintLine(QStringLiteral("%1 cards: XML %2 KiB, file %3 KiB")
                      .arg(count)
                      .arg(safe->utf8.size() / 1024)
                      .arg(safe->cipher.size() / 1024));
        MeasureOpen(report, *safe);
        MeasureSave(report, *safe, folder->path());
        MeasureWiping(report, *safe);
        // The move empties safe, so it comes after the last use in the round.
        if (count == 10000)
            memorySafe = std::move(safe);
    }
    PrintLine(QString());
    report.PrintTable();
    PrintLine(QString());
    CheckTargets(report);
    if (memorySafe)
        CheckMemory(report, memorySafe->file);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The memory check starts this same program with a marker, a path and a password. Without this
    // branch ahead of RunBench the child would run the whole benchmark again.
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == kMemoryChildArgument) {
        QCoreApplication child(argc, argv);
        return RunMemoryChild(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
    }
    QCoreApplication application(argc, argv);
    return RunBench();
}
