#include "cli/SafeAccess.h"

#include "cli/CliTexts.h"
#include "cli/ExportWriter.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeWriter.h"
#include "document/DocumentLimits.h"
#include "storage/GuardedFile.h"
#include "storage/SafeCodec.h"
#include "storage/SafeFileLock.h"
#include "storage/SafeTextUtf8.h"
#include "storage/StrongCodec.h"

#include <QByteArray>

#include <cstdio>
#include <utility>

namespace {

QString WithReason(const QString &withReason, const QString &withoutReason, const QString &path,
                   const QString &systemText)
{
    if (systemText.isEmpty())
        return withoutReason.arg(path);
    return withReason.arg(path, systemText);
}

// Opens the bytes the store read with the first password that does.
LoadedSafe OpenWithFirst(const std::shared_ptr<SafeStore> &store, const QStringList &passwords)
{
    StoreOpened opened;
    for (const QString &password : passwords) {
        opened = store->OpenWith(password);
        if (opened.result.error == StoreError::WrongPasswordOrDamaged)
            continue;
        if (!opened.result.Ok())
            break;
        return {CliStatus::Success(), std::move(opened.document), password, store->Key(), store};
    }
    return {StoreFailure(opened.result, store->Path(), store->Page()), {}, {}, {}, {}};
}

LoadedSafe OpenAsked(const QString &path, CodePage codePage, const QString &prompt,
                     const QStringList &known);

} // namespace

QString TooLargeText(const QString &path)
{
    return CliTexts::kTooLarge.arg(path).arg(kMostSafeTextBytes / (1024 * 1024));
}

QString TooDeepText(const QString &path)
{
    return CliTexts::kTooDeep.arg(path).arg(kDeepestNesting);
}

CliStatus OutOfMemory()
{
    return CliStatus::Failure(ExitCode::OutOfMemory, CliTexts::kOutOfMemory);
}

CliStatus OpenFailure(OpenError error, const QString &path, const QString &systemText)
{
    switch (error) {
    case OpenError::None:
        return CliStatus::Success();
    case OpenError::CannotOpen:
        return CliStatus::Failure(
            ExitCode::CannotRead,
            WithReason(CliTexts::kCannotOpen, CliTexts::kCannotOpenNoReason, path, systemText));
    case OpenError::WrongPasswordOrDamaged:
        return CliStatus::Failure(ExitCode::WrongPassword, CliTexts::kWrongPassword);
    case OpenError::NotSafePayload:
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotSafeFile);
    case OpenError::NotWellFormed:
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotWellFormedSafe);
    case OpenError::TooLarge:
        return CliStatus::Failure(ExitCode::NotSafe, TooLargeText(path));
    case OpenError::TooDeep:
        return CliStatus::Failure(ExitCode::NotSafe, TooDeepText(path));
    case OpenError::OutOfMemory:
        return OutOfMemory();
    }
    return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotSafeFile);
}

CliStatus CodecFailure(CodecError error, const QString &path, const QString &systemText,
                       CodePage codePage)
{
    switch (error) {
    case CodecError::None:
        return CliStatus::Success();
    case CodecError::CannotOpen:
        return OpenFailure(OpenError::CannotOpen, path, systemText);
    case CodecError::WrongPasswordOrDamaged:
        return OpenFailure(OpenError::WrongPasswordOrDamaged, path, systemText);
    case CodecError::NotSafePayload:
        return OpenFailure(OpenError::NotSafePayload, path, systemText);
    case CodecError::TextNotEncodable:
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kNotEncodable.arg(path).arg(
                                                             static_cast<int>(codePage)));
    case CodecError::FileChanged:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kKeepsChanging.arg(path));
    case CodecError::TooLarge:
        return CliStatus::Failure(ExitCode::NotSafe, TooLargeText(path));
    case CodecError::TooDeep:
        return CliStatus::Failure(ExitCode::NotSafe,
                                  CliTexts::kWouldBeTooDeep.arg(path).arg(kDeepestNesting));
    case CodecError::OutOfMemory:
        return OutOfMemory();
    case CodecError::WriteFailed:
        break;
    }
    return CliStatus::Failure(
        ExitCode::CannotWrite,
        WithReason(CliTexts::kCannotWrite, CliTexts::kCannotWriteNoReason, path, systemText));
}

CliStatus StoreFailure(const StoreResult &result, const QString &path, CodePage codePage)
{
    switch (result.error) {
    case StoreError::None:
        return CliStatus::Success();
    case StoreError::CannotOpen:
        return OpenFailure(OpenError::CannotOpen, path, result.systemText);
    case StoreError::TooLarge:
        return OpenFailure(OpenError::TooLarge, path, result.systemText);
    case StoreError::WrongPasswordOrDamaged:
        return OpenFailure(OpenError::WrongPasswordOrDamaged, path, result.systemText);
    case StoreError::NotSafePayload:
        return OpenFailure(OpenError::NotSafePayload, path, result.systemText);
    case StoreError::NotWellFormed:
        return OpenFailure(OpenError::NotWellFormed, path, result.systemText);
    case StoreError::TooDeep:
        return OpenFailure(OpenError::TooDeep, path, result.systemText);
    case StoreError::WouldBeTooDeep:
        return CodecFailure(CodecError::TooDeep, path, result.systemText, codePage);
    case StoreError::OutOfMemory:
        return OutOfMemory();
    case StoreError::TextNotEncodable:
        return CodecFailure(CodecError::TextNotEncodable, path, result.systemText, codePage);
    case StoreError::WriteFailed:
        return CodecFailure(CodecError::WriteFailed, path, result.systemText, codePage);
    case StoreError::Busy:
        return CliStatus::Failure(
            ExitCode::Busy, CliTexts::kSafeBusy.arg(path).arg(SafeFileLock::kWait.count() / 1000));
    case StoreError::CannotLock:
        return CliStatus::Failure(ExitCode::Busy,
                                  CliTexts::kCannotLock.arg(path, result.systemText));
    case StoreError::ChangedConflicts:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedConflicts.arg(
                                                             path, result.conflicts.join(u'\n')));
    case StoreError::ChangedOtherPassword:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedOtherPassword.arg(path));
    case StoreError::ChangedKeyBothSides:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedKeyBothSides.arg(path));
    case StoreError::KeepsChanging:
        break;
    }
    return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kKeepsChanging.arg(path));
}

CliStatus CheckSafeReadable(const QString &path)
{
    return StoreFailure(SafeStore::CheckReadable(path), path, kDefaultCodePage);
}

LoadedSafe LoadSafe(const QString &path, CodePage codePage, const QString &prompt, SafeUse use)
{
    return LoadSafeWith(path, codePage, prompt, {}, use);
}

LoadedSafe LoadSafeWith(const QString &path, CodePage codePage, const QString &prompt,
                        const QStringList &known, SafeUse use)
{
    LoadedSafe safe = OpenAsked(path, codePage, prompt, known);
    if (!safe.status.Ok() || use == SafeUse::Read)
        return safe;
    // A command that changes the safe does so at once: it holds the lock from here to its
    // write, so two commands changing one card take turns instead of conflicting.
    StoreOpened now = safe.store->HoldLockAndReread(safe.document);
    if (!now.result.Ok())
        return {StoreFailure(now.result, path, codePage), {}, {}, {}, {}};
    safe.document = std::move(now.document);
    safe.key = safe.store->Key();
    return safe;
}

namespace {

LoadedSafe OpenAsked(const QString &path, CodePage codePage, const QString &prompt,
                     const QStringList &known)
{
    // Read before the password is asked: what was checked is what is opened.
    auto store = std::make_shared<SafeStore>(codePage);
    if (const StoreResult read = store->Read(path); !read.Ok())
        return {StoreFailure(read, path, codePage), {}, {}, {}, {}};
    if (!known.isEmpty()) {
        LoadedSafe safe = OpenWithFirst(store, known);
        if (safe.status.code != ExitCode::WrongPassword)
            return safe;
    }
    PasswordReading reading = ReadPassword(prompt);
    if (!reading.status.Ok())
        return {reading.status, {}, {}, {}, {}};
    return OpenWithFirst(store, {reading.password});
}

} // namespace

SafeTextUtf8 ReadSafeTextUtf8(const QString &path, CodePage codePage)
{
    GuardedBytes file = GuardedFile::Read(path);
    if (!file.Ok()) {
        const StoreResult failed{file.error == GuardedReadError::TooLarge ? StoreError::TooLarge
                                                                          : StoreError::CannotOpen,
                                 file.systemText,
                                 {}};
        return {StoreFailure(failed, path, codePage), {}};
    }
    PasswordReading reading = ReadPassword(CliTexts::kPasswordPrompt);
    if (!reading.status.Ok())
        return {reading.status, {}};
    // A strong safe holds its text in UTF-8 already, whatever the code page.
    if (StrongCodec::HasMagic(file.bytes)) {
        StrongTextResult strong = StrongCodec::Open(std::move(file.bytes), reading.password);
        if (!strong.Ok())
            return {OpenFailure(strong.error == StrongError::NoKey
                                        || strong.error == StrongError::OutOfMemory
                                    ? OpenError::OutOfMemory
                                : strong.error == StrongError::NotSafePayload
                                    ? OpenError::NotSafePayload
                                    : OpenError::WrongPasswordOrDamaged,
                                path, QString()),
                    {}};
        return {CliStatus::Success(), std::move(strong.utf8)};
    }
    if (file.bytes.size() > kMostSafeFileBytes)
        return {OpenFailure(OpenError::TooLarge, path, QString()), {}};
    std::optional<QByteArray> payload = SafeCodec::Decrypt(file.bytes, reading.password);
    if (!payload)
        return {OpenFailure(OpenError::WrongPasswordOrDamaged, path, QString()), {}};
    UnpackBytesResult utf8 = UnpackTextUtf8(std::move(*payload), codePage);
    if (!utf8.Ok())
        return {CodecFailure(utf8.error, path, QString(), codePage), {}};
    return {CliStatus::Success(), std::move(utf8.bytes)};
}

CliStatus StoreSafe(const LoadedSafe &safe, const SafeDocument &document)
{
    return WriteThroughStore(*safe.store, document);
}

CliStatus RekeySafe(const LoadedSafe &safe, const SafeDocument &document, const SafeKey &key,
                    const QString &password)
{
    return WriteThroughStore(*safe.store, document, &key, password);
}

CliStatus StoreNewSafe(const SafeDocument &document, const QString &path, const SafeKey &key,
                       CodePage codePage)
{
    SafeStore store(codePage);
    store.Bind(path, key, key.Password());
    return WriteThroughStore(store, document);
}

NewSafeKey KeyForNewPassword(SafeFormat format, const QString &password)
{
    std::optional<SafeKey> key = SafeKey::ForNewPassword(format, password);
    // Only the memory of the key derivation can be lacking here.
    if (!key)
        return {OutOfMemory(), {}};
    return {CliStatus::Success(), std::move(*key)};
}

CliStatus WriteOutput(const QString &text)
{
    // What is printed may be a secret (show --show-values, generate): its copy is wiped.
    WipedBytes wiped(text.toUtf8());
    return WriteOutputUtf8(wiped.Bytes());
}

CliStatus WriteOutputUtf8(const QByteArray &bytes)
{
    const bool written
        = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout)
          == static_cast<size_t>(bytes.size());
    if (!written || std::fflush(stdout) != 0)
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotWriteOutput);
    return CliStatus::Success();
}

CliStatus WriteExportUtf8(const QString &path, const QByteArray &utf8)
{
    ExportWriter writer(path);
    // A failed write is what Finish reports.
    static_cast<void>(writer.AppendUtf8(utf8));
    return writer.Finish();
}
