/*
 * Keeps one safe tied to its file by remembering the bytes last seen on disk, and uses them to
 * notice and merge what another program wrote. Read fills m_diskBytes and OpenWith opens them, so
 * they run in that order; Bind starts without bytes, and its first save replaces without
 * comparing. Save and Rekey both end in Write, which under the lock encodes, replaces and, if the
 * file had changed, merges and tries again. Two keys are tracked: m_key, which the next save
 * writes under, and m_diskKey, the one last known for the disk's version, which helps open the
 * merge base.
 */
#include "session/SafeStore.h"

#include "document/SafeMerge.h"
#include "security/SecretMemory.h"
#include "storage/FileReplacer.h"
#include "storage/GuardedFile.h"
#include "storage/SafeFileLock.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// A writer that keeps changing the file faster than the merges can follow makes the save
// give up rather than loop.
constexpr int kMergeRounds = 5;

// Called while the lock is let go for a key's derivation, where another writer can come.
std::function<void(const QString &)> s_whileUnlocked;

StoreResult Failure(StoreError error, const QString &systemText = {})
{
    return {error, systemText, {}};
}

StoreResult ReadFailure(const GuardedBytes &read)
{
    if (read.error == GuardedReadError::TooLarge)
        return Failure(StoreError::TooLarge);
    return Failure(StoreError::CannotOpen, read.systemText);
}

StoreResult LockFailure(const SafeFileLock &lock)
{
    // A missing folder counts as a failed write rather than a lock problem; apart from Busy, the
    // other lock errors become CannotLock.
    if (lock.Error() == LockError::NoFolder)
        return Failure(StoreError::WriteFailed, lock.SystemText());
    return Failure(lock.Error() == LockError::Busy ? StoreError::Busy : StoreError::CannotLock,
                   lock.SystemText());
}

// Puts another program's version back in place of ours, after a merge with it failed.
void PutBack(const QString &path, const QByteArray &theirs, const QByteArray &ours)
{
    FileReplacer replacer(path);
    if (replacer.Open() || replacer.Write(theirs.constData(), theirs.size()))
        return;
    // The commit names our bytes as the expected content, since ours are what the exchange left in
    // the file. The outcome is dropped because the save already returns the failure of the merge.
    static_cast<void>(replacer.CommitExpecting(ours));
}

// What one round of a save left: failed, done, or another version found.
struct [[nodiscard]] Replaced
{
    StoreResult result;
    // Has meaning only when result is Ok, and stays default after an unchecked commit, which
    // compares nothing.
    ReplaceResult replace;
};

// The version of `bytes` that an open under `password` gave, or why it failed.
DiskVersion VersionOf(const QByteArray &bytes, const QString &password, OpenResult opened)
{
    DiskVersion version;
    version.bytes = bytes;
    version.password = password;
    if (!opened.Ok()) {
        // The bytes and the password last tried stay filled in on failure, while document and key
        // stay default, so callers check result before using those two.
        version.result = Failure(StoreErrorOf(opened.error), opened.systemText);
        return version;
    }
    version.document = std::move(opened.document);
    version.key = opened.key;
    return version;
}

Replaced ReplaceWith(const QString &path, const QByteArray &bytes, bool checked,
                     const QByteArray &expected)
{
    FileReplacer replacer(path);
    if (const std::optional<QString> failed = replacer.Open())
        return {Failure(StoreError::WriteFailed, *failed), {}};
    if (const std::optional<QString> failed = replacer.Write(bytes.constData(), bytes.size()))
        return {Failure(StoreError::WriteFailed, *failed), {}};
    // Unchecked is the state after Bind: there is no known version to compare with, so whatever
    // the file holds is replaced.
    if (!checked) {
        if (const std::optional<QString> failed = replacer.Commit())
            return {Failure(StoreError::WriteFailed, *failed), {}};
        return {{}, {}};
    }
    ReplaceResult replace = replacer.CommitExpecting(expected);
    if (!replace.Ok())
        return {Failure(StoreError::WriteFailed, *replace.failure), {}};
    return {{}, std::move(replace)};
}

} // namespace

SafeStore::SafeStore(CodePage codePage)
    : m_codePage(codePage)
{}

StoreResult SafeStore::CheckReadable(const QString &path)
{
    const GuardedBytes checked = GuardedFile::Check(path);
    return checked.Ok() ? StoreResult{} : ReadFailure(checked);
}

StoreResult SafeStore::Read(const QString &path)
{
    // Also lets go of a held lock and resets m_checked, so nothing of the previous file can take
    // part in a save of this one.
    Clear();
    m_path = path;
    GuardedBytes read = GuardedFile::Read(path);
    if (!read.Ok())
        return ReadFailure(read);
    m_diskBytes = std::move(read.bytes);
    return {};
}

StoreOpened SafeStore::OpenWith(const QString &password)
{
    // A failed open returns before any member changes, so another password can be tried on the
    // same bytes without reading the file again.
    OpenResult opened = OpenSafeBytes(m_diskBytes, password, m_codePage);
    if (!opened.Ok())
        return {Failure(StoreErrorOf(opened.error), opened.systemText), {}};
    m_password = password;
    m_key = opened.key;
    // Right after opening, both keys are the same. They part when a merge keeps our key over a
    // version written under another one.
    m_diskKey = opened.key;
    m_diskPassword = password;
    m_checked = true;
    return {{}, std::move(opened.document)};
}

StoreOpened SafeStore::Open(const QString &path, const QString &password)
{
    if (StoreResult read = Read(path); !read.Ok())
        return {read, {}};
    return OpenWith(password);
}

StoreOpened SafeStore::HoldLockAndReread(const SafeDocument &opened)
{
    DiskVersion derived;
    // Each round takes the lock and reads the file. Say it now holds B, which no key in hand
    // opens: B is derived with the lock released, and the next round reads again. If it still
    // finds B, the derived version is taken with the lock held; if it finds C, the work on B is
    // dropped and C is tried in turn.
    for (int round = 0; round < kMergeRounds; ++round) {
        m_lock = SafeFileLock::Take(m_path);
        if (!m_lock.Held())
            return {LockFailure(m_lock), {}};
        GuardedBytes read = GuardedFile::Read(m_path);
        // Gone or unreadable now: the save finds out; what was opened stays.
        if (!read.Ok() || read.bytes == m_diskBytes)
            return {{}, opened};
        // Equal bytes prove that the version derived without the lock is still the current one. In
        // the first round derived is empty, so the test for emptiness keeps it from being taken.
        if (!derived.bytes.isEmpty() && derived.bytes == read.bytes)
            return TakeReread(std::move(derived));
        DiskVersion now = OpenVersionWithKeys(read.bytes);
        if (now.result.Ok())
            return TakeReread(std::move(now));
        // Only a key that does not fit is worth a derivation; another error is returned at once.
        if (now.result.error != StoreError::WrongPasswordOrDamaged)
            return {now.result, {}};
        // A key in hand does not open it: the derivation runs without the lock, so other
        // writers do not wait for it, and the file is read again under the lock after.
        m_lock.Release();
        if (s_whileUnlocked)
            s_whileUnlocked(m_path);
        derived = OpenVersion(read.bytes, m_otherPasswords);
        if (!derived.result.Ok())
            return {derived.result, {}};
    }
    return {Failure(StoreError::KeepsChanging), {}};
}

void SafeStore::SetWhileUnlocked(std::function<void(const QString &)> hook)
{
    s_whileUnlocked = std::move(hook);
}

StoreOpened SafeStore::TakeReread(DiskVersion version)
{
    m_diskBytes = std::move(version.bytes);
    m_diskKey = version.key;
    m_diskPassword = version.password;
    // The version just read also sets the key for the next save, so a password changed by the
    // other program is kept and not undone.
    m_key = version.key;
    m_password = version.password;
    return {{}, std::move(version.document)};
}

void SafeStore::Bind(const QString &path, const SafeKey &key, const QString &password)
{
    Clear();
    m_path = path;
    m_key = key;
    m_diskKey = key;
    m_password = password;
    m_diskPassword = password;
}

void SafeStore::Clear()
{
    m_lock.Release();
    m_path.clear();
    WipeText(m_password);
    WipeText(m_diskPassword);
    m_key = SafeKey();
    m_diskKey = SafeKey();
    m_diskBytes.clear();
    m_otherPasswords.clear();
    m_checked = false;
}

StoreSaved SafeStore::Save(const SafeDocument &document, KeySide onKeyConflict)
{
    // Passes m_key and m_password by value, so Write can switch its own copies to the other side's
    // key while the members stay as they were until a write succeeds.
    return Write(document, m_key, m_password, onKeyConflict);
}

StoreSaved SafeStore::Rekey(const SafeDocument &document, const SafeKey &key,
                            const QString &password, KeySide onKeyConflict)
{
    // The old password still opens versions written before the change.
    if (!m_password.isEmpty() && !m_otherPasswords.contains(m_password))
        m_otherPasswords.append(m_password);
    return Write(document, key, password, onKeyConflict);
}

StoreSaved SafeStore::Write(const SafeDocument &document, SafeKey key, QString password,
                            KeySide onKeyConflict)
{
    StoreSaved saved;
    // Taken only now, around the re-read, compare and replace; a strong key was derived
    // before, so a writer never waits for another one's derivation.
    SafeFileLock lock;
    // After HoldLockAndReread the store holds the lock already, so no second one is taken;
    // otherwise the local lock lasts until this method returns.
    if (!m_lock.Held()) {
        lock = SafeFileLock::Take(m_path);
        if (!lock.Held()) {
            saved.result = LockFailure(lock);
            return saved;
        }
    }
    SafeDocument writing = document;
    QByteArray expected = m_diskBytes;
    // Say the file was A, ours is O and another program wrote B. If O was exchanged in, B comes
    // back as found, A, O and B merge into M, and the next round writes M expecting O. If O was
    // not put in place, the next round expects B instead. A change in all five rounds ends in
    // KeepsChanging.
    for (int round = 0; round < kMergeRounds; ++round) {
        // Encoded anew in each round, because a merge can change both the document and the key.
        EncodedSafe encoded = EncodeSafeFile(writing, key, m_codePage);
        if (!encoded.Ok()) {
            saved.result
                = Failure(encoded.error == CodecError::TooDeep ? StoreError::WouldBeTooDeep
                                                               : StoreErrorOf(encoded.error));
            return saved;
        }
        const Replaced replaced = ReplaceWith(m_path, encoded.bytes, m_checked, expected);
        if (!replaced.result.Ok()) {
            saved.result = replaced.result;
            return saved;
        }
        // Only here does the store adopt the key and password, so a failed Rekey leaves m_key as
        // it was. The document is also handed back only here, whereas merged, report and keyFrom
        // may be set from an earlier round even when the save fails.
        if (!replaced.replace.changed) {
            m_diskBytes = std::move(encoded.bytes);
            m_diskKey = key;
            m_diskPassword = password;
            m_key = key;
            m_password = password;
            m_checked = true;
            saved.document = std::move(writing);
            return saved;
        }
        // Another program wrote the file: its version is in hand.
        const DiskVersion theirs = OpenVersion(replaced.replace.found, m_otherPasswords);
        // Whatever kept their version from opening, the caller gets ChangedOtherPassword.
        StoreMerged merged = theirs.result.Ok()
                                 ? MergeVersions(expected, writing, key, theirs, onKeyConflict)
                                 : StoreMerged{Failure(StoreError::ChangedOtherPassword), {}, {}};
        // A merge with conflicts is not written: it becomes a failure that carries the conflict
        // lines, for the caller to settle.
        if (merged.result.Ok() && merged.report.HasConflicts())
            merged.result = {StoreError::ChangedConflicts, {}, merged.report.ConflictLines()};
        if (!merged.result.Ok()) {
            // Needed only if our bytes went into the file. The m_disk members keep their values
            // from before this round, so a later save still compares and merges from the older
            // version.
            if (replaced.replace.replaced)
                PutBack(m_path, replaced.replace.found, encoded.bytes);
            saved.result = merged.result;
            return saved;
        }
        // What the file holds now is what the next round compares with and merges from.
        const bool oursInPlace = replaced.replace.replaced;
        expected = oursInPlace ? encoded.bytes : replaced.replace.found;
        m_diskBytes = expected;
        // The key has to follow expected, because the next round may open those bytes as its merge
        // base. During a Rekey m_key is still the old key, so the new one is found only through
        // m_diskKey.
        m_diskKey = oursInPlace ? key : theirs.key;
        m_diskPassword = oursInPlace ? password : theirs.password;
        if (merged.keyFrom == KeySide::Theirs) {
            key = theirs.key;
            password = theirs.password;
            saved.keyFrom = KeySide::Theirs;
        }
        writing = std::move(merged.document);
        saved.merged = true;
        saved.report = std::move(merged.report);
    }
    saved.result = Failure(StoreError::KeepsChanging);
    return saved;
}

OpenResult SafeStore::OpenWithKeys(const QByteArray &bytes, QString &password) const
{
    // Only WrongPasswordOrDamaged leads on to the second key. The password handed back is the one
    // that belongs to the key tried last.
    OpenResult opened = OpenSafeBytes(bytes, m_key, m_codePage);
    password = m_password;
    if (opened.error == OpenError::WrongPasswordOrDamaged) {
        opened = OpenSafeBytes(bytes, m_diskKey, m_codePage);
        password = m_diskPassword;
    }
    return opened;
}

DiskVersion SafeStore::OpenVersionWithKeys(const QByteArray &bytes) const
{
    QString password;
    OpenResult opened = OpenWithKeys(bytes, password);
    return VersionOf(bytes, password, std::move(opened));
}

DiskVersion SafeStore::OpenVersion(const QByteArray &bytes, const QStringList &passwords) const
{
    // The keys in hand first: they open versions written under them without a derivation.
    QString password;
    OpenResult opened = OpenWithKeys(bytes, password);
    QStringList tried = passwords;
    // The current password is tried again although its key failed, since the file may use the same
    // password with other parameters, which gives a different key.
    tried.prepend(m_password);
    for (qsizetype index = 0;
         index < tried.size() && opened.error == OpenError::WrongPasswordOrDamaged; ++index) {
        opened = OpenSafeBytes(bytes, tried.at(index), m_codePage);
        password = tried.at(index);
    }
    return VersionOf(bytes, password, std::move(opened));
}

DiskVersion SafeStore::ReadDiskVersion(const QStringList &passwords) const
{
    // Reads without the lock and changes no member; the caller decides what to do with the
    // version, through MergeDiskVersion or AcceptDiskVersion.
    GuardedBytes read = GuardedFile::Read(m_path);
    if (!read.Ok()) {
        DiskVersion version;
        version.result = ReadFailure(read);
        return version;
    }
    return OpenVersion(read.bytes, passwords);
}

StoreMerged SafeStore::MergeVersions(const QByteArray &baseBytes, const SafeDocument &ours,
                                     const SafeKey &oursKey, const DiskVersion &theirs,
                                     KeySide onKeyConflict) const
{
    StoreMerged merged;
    // Without a version read or written before (a new safe) nothing is known to be
    // deleted or re-keyed: a two-way merge keeps everything of both.
    DiskVersion base;
    if (!baseBytes.isEmpty())
        base = OpenVersion(baseBytes, m_otherPasswords);
    // A base that cannot be opened is treated like none at all, so the merge falls back to
    // two-way.
    const bool hasBase = !baseBytes.isEmpty() && base.result.Ok();
    KeySide side = ChooseMergedKey(hasBase ? std::optional<SafeKey>(base.key) : std::nullopt,
                                   oursKey, theirs.key);
    if (side == KeySide::Conflict)
        side = onKeyConflict;
    // Reached when the caller left the choice open too. The documents are not merged then, and the
    // caller can ask again with a side chosen.
    if (side == KeySide::Conflict) {
        merged.result = Failure(StoreError::ChangedKeyBothSides);
        return merged;
    }
    MergeResult result
        = MergeSafes(hasBase ? base.document : SafeDocument(), ours, theirs.document);
    merged.document = std::move(result.document);
    merged.report = std::move(result.report);
    merged.keyFrom = side;
    return merged;
}

StoreMerged SafeStore::MergeDiskVersion(const SafeDocument &ours, const DiskVersion &theirs,
                                        KeySide onKeyConflict)
{
    // Runs before m_diskBytes is replaced, since the old bytes are the merge base. Unlike in
    // Write, conflicts do not fail the result, so the caller has to look at the report.
    StoreMerged merged = MergeVersions(m_diskBytes, ours, m_key, theirs, onKeyConflict);
    if (!merged.result.Ok())
        return merged;
    m_diskBytes = theirs.bytes;
    m_diskKey = theirs.key;
    m_diskPassword = theirs.password;
    m_checked = true;
    // If our key is kept, m_key stays while m_diskKey is theirs, and the next save writes the file
    // under ours.
    if (merged.keyFrom == KeySide::Theirs)
        TakeKey(theirs.key, theirs.password);
    return merged;
}

void SafeStore::AcceptDiskBytes(const QByteArray &bytes)
{
    // The keys stay as they are: the next save writes under m_key and only compares with these
    // bytes.
    m_diskBytes = bytes;
    m_checked = true;
}

void SafeStore::AcceptDiskVersion(const DiskVersion &version)
{
    m_diskBytes = version.bytes;
    TakeKey(version.key, version.password);
    m_checked = true;
}

void SafeStore::ForgetKey()
{
    // The path, m_diskBytes and m_checked stay, so once TakeKey has given the key back, a save
    // still notices changes made in the meantime.
    WipeText(m_password);
    for (QString &password : m_otherPasswords)
        WipeText(password);
    m_otherPasswords.clear();
    WipeText(m_diskPassword);
    m_key = SafeKey();
    m_diskKey = SafeKey();
}

void SafeStore::TakeKey(const SafeKey &key, const QString &password)
{
    // The password it replaces still opens versions written before.
    if (!m_password.isEmpty() && m_password != password && !m_otherPasswords.contains(m_password))
        m_otherPasswords.append(m_password);
    m_key = key;
    m_diskKey = key;
    m_password = password;
    m_diskPassword = password;
}
