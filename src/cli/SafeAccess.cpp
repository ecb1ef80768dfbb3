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
#include <future>
#include <system_error>
#include <utility>

namespace {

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

// A safe's file read into its store, before any password is tried.
struct [[nodiscard]] ReadStore
{
    CliStatus status;
    std::shared_ptr<SafeStore> store;
};

ReadStore ReadFileOf(const QString &path, CodePage codePage)
{
    // Read before the password is asked: what was checked is what is opened.
    auto store = std::make_shared<SafeStore>(codePage);
    if (const StoreResult read = store->Read(path); !read.Ok())
        return {StoreFailure(read, path, codePage), {}};
    return {CliStatus::Success(), std::move(store)};
}

LoadedSafe OpenAsked(const QString &path, CodePage codePage, const QString &prompt,
                     const QStringList &known);

} // namespace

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
    const ReadStore read = ReadFileOf(path, codePage);
    if (!read.status.Ok())
        return {read.status, {}, {}, {}, {}};
    if (!known.isEmpty()) {
        LoadedSafe safe = OpenWithFirst(read.store, known);
        if (safe.status.code != ExitCode::WrongPassword)
            return safe;
    }
    PasswordReading reading = ReadPassword(prompt);
    if (!reading.status.Ok())
        return {reading.status, {}, {}, {}, {}};
    return OpenWithFirst(read.store, {reading.password});
}

} // namespace

LoadedSafe LoadSafeKnown(const QString &path, CodePage codePage, const QStringList &known)
{
    const ReadStore read = ReadFileOf(path, codePage);
    if (!read.status.Ok())
        return {read.status, {}, {}, {}, {}};
    return OpenWithFirst(read.store, known);
}

AskedSafe ReadSafeAsking(const QString &path, CodePage codePage, const QString &prompt)
{
    ReadStore read = ReadFileOf(path, codePage);
    if (!read.status.Ok())
        return {read.status, {}, {}};
    PasswordReading reading = ReadPassword(prompt);
    if (!reading.status.Ok())
        return {reading.status, {}, {}};
    return {CliStatus::Success(), reading.password, std::move(read.store)};
}

LoadedSafe OpenAskedSafe(const AskedSafe &asked)
{
    return OpenWithFirst(asked.store, {asked.password});
}

namespace {

// Reads the second safe of a pair and opens it with the first one's password; the store
// stays the caller's, for its own password.
LoadedSafe OpenSecond(const std::shared_ptr<SafeStore> &store, const QString &path,
                      const QString &password)
{
    if (const StoreResult read = store->Read(path); !read.Ok())
        return {StoreFailure(read, path, store->Page()), {}, {}, {}, {}};
    return OpenWithFirst(store, {password});
}

// The reason a strong safe's text could not be had.
StoreError StrongFailure(StrongError error)
{
    if (error == StrongError::NoKey || error == StrongError::OutOfMemory)
        return StoreError::OutOfMemory;
    if (error == StrongError::NotSafePayload)
        return StoreError::NotSafePayload;
    return StoreError::WrongPasswordOrDamaged;
}

SafeTextUtf8 TextFailure(StoreError error, const QString &path, CodePage codePage)
{
    return {StoreFailure({error, {}, {}}, path, codePage), {}};
}

} // namespace

LoadedPair LoadSafePair(const QString &firstPath, const QString &secondPath, CodePage codePage,
                        const QString &firstPrompt, const QString &secondPrompt)
{
    const AskedSafe first = ReadSafeAsking(firstPath, codePage, firstPrompt);
    if (!first.status.Ok())
        return {{first.status, {}, {}, {}, {}}, {}};
    // Each open is a pass over a file of its own: the two run side by side.
    auto second = std::make_shared<SafeStore>(codePage);
    const auto openSecond = [&second, &secondPath, &first] {
        return OpenSecond(second, secondPath, first.password);
    };
    std::future<LoadedSafe> secondOpened;
    try {
        secondOpened = std::async(std::launch::async, openSecond);
    } catch (const std::system_error &) {
        // No thread to be had: the second opens after the first.
        secondOpened = std::async(std::launch::deferred, openSecond);
    }
    LoadedPair pair{OpenAskedSafe(first), secondOpened.get()};
    if (!pair.first.status.Ok() || pair.second.status.code != ExitCode::WrongPassword)
        return pair;
    const PasswordReading asked = ReadPassword(secondPrompt);
    if (!asked.status.Ok()) {
        pair.second = {asked.status, {}, {}, {}, {}};
        return pair;
    }
    pair.second = OpenWithFirst(second, {asked.password});
    return pair;
}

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
            return TextFailure(StrongFailure(strong.error), path, codePage);
        return {CliStatus::Success(), std::move(strong.utf8)};
    }
    if (file.bytes.size() > kMostSafeFileBytes)
        return TextFailure(StoreError::TooLarge, path, codePage);
    // Decrypted in the file's own buffer: the text to come needs the room.
    std::optional<QByteArray> payload = SafeCodec::Decrypt(std::move(file.bytes), reading.password);
    if (!payload)
        return TextFailure(StoreError::WrongPasswordOrDamaged, path, codePage);
    UnpackBytesResult utf8 = UnpackTextUtf8(std::move(*payload), codePage);
    if (!utf8.Ok())
        return TextFailure(StoreErrorOf(utf8.error), path, codePage);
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
    // Standard output is buffered, so a full disk may show only at the flush; without it, lost
    // output would count as success. Empty input passes, as 0 bytes written equals 0 asked for.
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
