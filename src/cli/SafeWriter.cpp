#include "cli/SafeWriter.h"

#include "cli/CliTexts.h"
#include "cli/SafeAccess.h"
#include "cli/SafeLock.h"
#include "document/PathName.h"
#include "document/SafeMerge.h"
#include "storage/FileBytes.h"
#include "storage/SafeFile.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <optional>

namespace {

// A writer that keeps changing the file faster than the merges can follow makes the
// command give up rather than loop.
constexpr int kMergeRounds = 5;

struct ReadRecord
{
    QByteArray bytes;
    QString password;
};

std::map<QString, ReadRecord> &ReadRecords()
{
    static std::map<QString, ReadRecord> records;
    return records;
}

QString RecordKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The file's bytes now; none when it is gone or cannot be read, where nothing of it can
// be lost by writing.
std::optional<QByteArray> CurrentBytes(const QString &path)
{
    FileBytes file = ReadFileBytes(path);
    if (!file.ok)
        return std::nullopt;
    return std::move(file.bytes);
}

bool g_notesShown = true;

void PrintNote(const QString &text)
{
    if (!g_notesShown)
        return;
    const QString line = CliTexts::kErrorPrefix + VisibleLines(text) + QLatin1Char('\n');
    std::fputs(line.toUtf8().constData(), stderr);
}

struct [[nodiscard]] MergedWrite
{
    CliStatus status;
    SafeDocument document;
};

// Our document with the changes another program wrote meanwhile merged in.
MergedWrite MergeChangedFile(const ReadRecord &record, const QByteArray &found,
                             const SafeDocument &ours, const QString &path, CodePage codePage)
{
    OpenResult base = OpenSafeBytes(record.bytes, record.password, codePage);
    OpenResult theirs = OpenSafeBytes(found, record.password, codePage);
    if (!base.Ok() || !theirs.Ok())
        return {
            CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedOtherPassword.arg(path)),
            {}};
    MergeResult merged = MergeSafes(base.document, ours, theirs.document);
    if (merged.report.HasConflicts()) {
        const QString list = merged.report.ConflictLines().join(QLatin1Char('\n'));
        return {
            CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedConflicts.arg(path, list)),
            {}};
    }
    PrintNote(CliTexts::kChangedAndMerged.arg(path));
    return {CliStatus::Success(), merged.document};
}

CliStatus Finished(const SaveResult &saved, const QString &path, CodePage codePage)
{
    const CliStatus status = CodecFailure(saved.error, path, saved.systemText, codePage);
    const auto record = ReadRecords().find(RecordKey(path));
    if (status.Ok() && record != ReadRecords().end()) {
        // A later write of the same command compares with what this one wrote.
        record->second.bytes = CurrentBytes(path).value_or(QByteArray());
    }
    return status;
}

} // namespace

void SetMergeNotesShown(bool shown)
{
    g_notesShown = shown;
}

void RememberRead(const QString &path, const QByteArray &bytes, const QString &password)
{
    ReadRecords()[RecordKey(path)] = {bytes, password};
}

CliStatus WriteSafeChecked(const SafeDocument &document, const QString &path, const SafeKey &key,
                           CodePage codePage)
{
    if (CliStatus locked = SafeLock::Take(path); !locked.Ok())
        return locked;
    const auto found = ReadRecords().find(RecordKey(path));
    if (found == ReadRecords().end())
        return Finished(SaveSafeFile(document, path, key, codePage), path, codePage);
    ReadRecord &record = found->second;
    SafeDocument writing = document;
    for (int round = 0; round < kMergeRounds; ++round) {
        std::optional<QByteArray> now;
        const ReplaceCheck unchanged = [&] {
            now = CurrentBytes(path);
            return !now || *now == record.bytes;
        };
        const SaveResult saved = SaveSafeFile(writing, path, key, codePage, unchanged);
        if (saved.error != CodecError::FileChanged)
            return Finished(saved, path, codePage);
        MergedWrite merged = MergeChangedFile(record, *now, writing, path, codePage);
        if (!merged.status.Ok())
            return merged.status;
        writing = merged.document;
        record.bytes = *now;
    }
    return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kKeepsChanging.arg(path));
}
