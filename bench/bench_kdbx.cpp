// coffrel-bench-kdbx: imports a KeePass database of 10,000 entries (KDBX 4, Argon2id at
// 64 MiB, ChaCha20) into a safe and checks that the import costs no more than 1.2 times
// the database's key derivation plus one open of the resulting safe. The two sides run in
// turn and the median of the pairs' ratios is checked. The safe is written and opened under
// the least strong parameters, so its own derivation weighs nothing on either side.
// It prints PASS or FAIL and always exits 0: timings vary between machines.
#include "BenchReport.h"
#include "BenchSafes.h"

#include "interop/KdbxHeader.h"
#include "interop/KdbxToSafe.h"
#include "interop/KeePassFile.h"
#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
constexpr int kEntries = 10000;
constexpr int kEntriesPerGroup = 100;
constexpr int kPairs = 5;

KdbxDatabase MakeDatabase()
{
    KdbxDatabase database;
    database.name = QStringLiteral("Bench");
    database.root.name = QStringLiteral("Root");
    for (int index = 0; index < kEntries; ++index) {
        if (index % kEntriesPerGroup == 0)
            database.root.groups.append(
                KdbxGroup{{}, QStringLiteral("Group %1").arg(index), {}, {}, {}});
        KdbxEntry entry;
        entry.SetField(KdbxFieldName::kTitle, QStringLiteral("Entry %1").arg(index));
        entry.SetField(KdbxFieldName::kUserName, QStringLiteral("user%1@example.org").arg(index));
        entry.SetField(KdbxFieldName::kPassword, QStringLiteral("pässword-%1-xyz").arg(index),
                       true);
        entry.SetField(KdbxFieldName::kUrl, QStringLiteral("https://site%1.example").arg(index));
        entry.SetField(KdbxFieldName::kNotes,
                       QStringLiteral("Note of entry %1\nsecond line").arg(index));
        entry.SetField(QStringLiteral("PIN"), QString::number(1000 + index % 9000), true);
        KdbxEntry older = entry;
        older.SetField(KdbxFieldName::kPassword, QStringLiteral("old-%1").arg(index), true);
        older.modificationTime = QDateTime::currentDateTimeUtc().addDays(-30);
        entry.history.append(older);
        database.root.groups.back().entries.append(entry);
    }
    return database;
}

double Milliseconds(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

int RunBench()
{
    const std::unique_ptr<QTemporaryDir> folder = BenchSafes::MakeFolder();
    if (!folder)
        return 0;
    const KdbxKey key(kPassword);
    const QByteArray kdbx = WriteKeePassFile(MakeDatabase(), key);
    KdbxHeader header;
    const std::optional<SafeKey> safeKey
        = SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1));
    if (kdbx.isEmpty() || KdbxHeader::Read(kdbx, &header) != KdbxError::None || !safeKey) {
        PrintLine(QStringLiteral("FAIL  cannot make the KeePass database"));
        return 0;
    }
    const QString safePath = folder->path() + QStringLiteral("/imported.cfl");
    PrintLine(QStringLiteral("A KeePass database of %1 entries (%2 KiB), Argon2id %3 KiB, %4 "
                             "iterations; %5 pairs\n")
                  .arg(kEntries)
                  .arg(kdbx.size() / 1024)
                  .arg(header.kdf.memoryBytes / 1024)
                  .arg(header.kdf.iterations)
                  .arg(kPairs));
    const auto import = [&] {
        return Milliseconds([&] {
            const KdbxRead read = ImportKeePassFile(kdbx, key, QStringLiteral("attachments"));
            static_cast<void>(SaveSafeFile(read.import.document, safePath, *safeKey));
        });
    };
    const auto floor = [&] {
        return Milliseconds([&] {
            static_cast<void>(header.kdf.Derive(key.Composite()));
            static_cast<void>(OpenSafeFile(safePath, kPassword));
        });
    };
    import(); // writes the safe the floor opens
    const PairedTimes times = Alternate(kPairs, floor, import);
    PrintLine(QStringLiteral("key derivation + open of the safe: %1 ms; import: %2 ms\n")
                  .arg(times.medianA, 0, 'f', 1)
                  .arg(times.medianB, 0, 'f', 1));
    BenchReport::CheckPairedRatio(
        QStringLiteral("import of %1 KeePass entries vs derivation + open").arg(kEntries), times,
        1.2);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return RunBench();
}
