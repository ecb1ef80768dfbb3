#include "session/SafeSession.h"

#include "resources/Texts.h"

#include "document/DocumentAccess.h"
#include "document/SafeMerge.h"
#include "document/Schema.h"
#include "security/SecretMemory.h"
#include "storage/GuardedFile.h"

#include <optional>
#include <utility>

SafeSession::SafeSession(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &SafeFileWatcher::Touched, this, &SafeSession::CheckDisk);
}

StoreResult SafeSession::Open(const QString &path, const QString &password, CodePage codePage)
{
    // Copied first: they may be this session's own, which closing forgets.
    const QString file = path;
    const QString key = password;
    // The bytes are read once, through the guard: what was opened is exactly what later
    // saves compare with. They are read beside the open safe, which stays as it was
    // until the new one is open.
    SafeStore store(codePage);
    StoreOpened read = store.Open(file, key);
    if (!read.result.Ok())
        return read.result;
    Close();
    m_path = file;
    m_store = std::move(store);
    Adopt(std::move(read.document), key, m_store.Key(), codePage);
    KnowDiskBytes();
    m_watcher.Watch(file);
    emit Opened();
    return {};
}

bool SafeSession::NewSafe(const QString &path, const QString &password, CodePage codePage)
{
    return NewSafe(path, password, SafeKey::Legacy(password), codePage);
}

bool SafeSession::NewSafe(const QString &path, const QString &password, const SafeKey &safeKey,
                          CodePage codePage)
{
    SafeDocument document;
    if (SafeDocument::Parse(Schema::kEmptySafeText, &document) != DomCode::Ok)
        return false;
    return NewSafe(path, password, safeKey, codePage, std::move(document));
}

bool SafeSession::NewSafe(const QString &path, const QString &password, const SafeKey &safeKey,
                          CodePage codePage, SafeDocument document)
{
    // The arguments may be the session's own: copied before Close releases them.
    const QString file = path;
    const QString key = password;
    const SafeKey held = safeKey;
    Close();
    m_path = file;
    Adopt(std::move(document), key, held, codePage);
    m_store = SafeStore(codePage);
    m_store.Bind(file, held, key);
    emit Opened();
    return true;
}

StoreResult SafeSession::Save(SaveCheck check)
{
    return Write(m_path, m_password, m_key, KeyChange::Same, check);
}

StoreResult SafeSession::Rekey(const QString &password, SaveCheck check)
{
    if (!m_open)
        return {StoreError::WriteFailed, {}, {}};
    const std::optional<SafeKey> key = SafeKey::ForNewPassword(m_format, password);
    if (!key) {
        SetChanged(true);
        return {StoreError::OutOfMemory, {}, {}};
    }
    return Write(m_path, password, *key, KeyChange::New, check);
}

StoreResult SafeSession::Rekey(const QString &password, const SafeKey &key, SaveCheck check)
{
    return Write(m_path, password, key, KeyChange::New, check);
}

StoreResult SafeSession::SaveAs(const QString &path, const QString &password, const SafeKey &key)
{
    return Write(path, password, key, KeyChange::New, SaveCheck::None);
}

StoreResult SafeSession::Write(const QString &path, const QString &password, const SafeKey &safeKey,
                               KeyChange change, SaveCheck check)
{
    // A locked safe has no document to write: saving it would empty the file.
    if (!m_open || IsLocked())
        return {StoreError::WriteFailed, {}, {}};
    // Copied first: they may be this session's own, which a later step replaces.
    const QString file = path;
    const QString key = password;
    const SafeKey held = safeKey;
    // A version another program wrote before this save is the user's to settle first, or,
    // unchecked, the one this save replaces; one written while it runs is merged in.
    if (file == m_path) {
        GuardedBytes now = OtherVersionOnDisk();
        if (now.Ok() && check == SaveCheck::DiskUnchanged)
            return {StoreError::ChangedOnDisk, {}, {}};
        if (now.Ok())
            m_store.AcceptDiskBytes(now.bytes);
    }
    StoreSaved saved;
    if (file != m_path) {
        // Another file is bound only once it was written: a failure keeps the old one.
        SafeStore other(m_codePage);
        other.Bind(file, held, key);
        saved = other.Save(m_document);
        if (saved.result.Ok())
            m_store = std::move(other);
    } else if (change == KeyChange::Same && held.SameAs(m_store.Key())) {
        // A key taken from a merged safe differs from the file's: that save re-keys it.
        saved = m_store.Save(m_document);
    } else {
        saved = m_store.Rekey(m_document, held, key);
    }
    if (!saved.result.Ok()) {
        // What is not on disk is a change still to be saved, also in a safe never written.
        SetChanged(true);
        return saved.result;
    }
    m_path = file;
    // The other program's password too, when its key was kept.
    m_password = m_store.Password();
    m_key = m_store.Key();
    AdoptMergedSave(saved);
    KnowDiskBytes();
    m_watcher.Watch(file);
    SetChanged(false);
    emit Saved();
    FollowStoreKey();
    return {};
}

void SafeSession::Close()
{
    const bool wasOpen = m_open;
    m_document = SafeDocument();
    m_locked = LockedSafe();
    m_lockedParameters.reset();
    m_path.clear();
    WipeText(m_password);
    // The last copy of a strong key goes here, and is wiped with it.
    m_key = SafeKey();
    m_format = SafeFormat::Legacy;
    m_store.Clear();
    m_announcedState = DiskIdentity();
    m_watcher.Watch(QString());
    m_open = false;
    ClearHistory();
    SetChanged(false);
    if (wasOpen)
        emit Closed();
}

bool SafeSession::Lock()
{
    if (!m_open || IsLocked())
        return IsLocked();
    LockedSafe sealed
        = LockedSafe::Seal(m_document, m_key.IsStrong() ? m_key : SafeKey::Legacy(m_password));
    if (sealed.IsNull())
        return false;
    m_locked = std::move(sealed);
    // The steps of the history hold nodes of the document, so they go with it; what they
    // changed stays a change to save.
    const bool changed = m_changed;
    ClearHistory();
    if (changed)
        m_history.ForgetClean();
    m_document = SafeDocument();
    WipeText(m_password);
    // A strong safe's key is wiped too; unlocking derives it again from the password and
    // the parameters and salt it was made with, so the file's key stays the same.
    if (const StrongKey *strong = m_key.Strong())
        m_lockedParameters = strong->Parameters();
    m_key = SafeKey();
    m_store.ForgetKey();
    emit Locked();
    return true;
}

StoreResult SafeSession::Unlock(const QString &password)
{
    if (!IsLocked())
        return {};
    // A strong safe was sealed under its key: the password typed gives it again, or a key
    // that does not open the sealed copy.
    std::optional<SafeKey> key = SafeKey::Legacy(password);
    if (m_lockedParameters) {
        std::optional<StrongKey> strong = StrongKey::Derive(password, *m_lockedParameters);
        if (!strong)
            return {StoreError::OutOfMemory, {}, {}};
        key = SafeKey::Strong(std::move(*strong));
    }
    LockedSafe::Unsealed unsealed = m_locked.Unseal(*key);
    if (!unsealed.Ok())
        return {unsealed.error, {}, {}};
    m_document = std::move(unsealed.document);
    m_password = password;
    m_key = std::move(*key);
    m_store.TakeKey(m_key, m_password);
    m_lockedParameters.reset();
    m_locked = LockedSafe();
    emit Unlocked();
    // A change of the file while the safe was locked is told now.
    CheckDisk();
    return {};
}

void SafeSession::MarkChanged()
{
    ClearHistory();
    SetChanged(true);
    emit DocumentChanged();
}

void SafeSession::SetChanged(bool changed)
{
    if (!changed)
        m_history.SetClean();
    else if (m_history.IsClean())
        m_history.ForgetClean();
    FollowHistory();
}

void SafeSession::KeepStep(std::unique_ptr<EditStep> step)
{
    // A step of a safe no longer open has nothing to take back here.
    if (!step || step->IsEmpty() || !step->Changed(m_document))
        return;
    m_history.Push(std::move(step));
    FollowHistory();
    emit DocumentChanged();
    emit HistoryChanged();
}

const EditStep *SafeSession::Undo()
{
    const EditStep *step = m_history.Undo();
    if (step)
        Replayed();
    return step;
}

const EditStep *SafeSession::Redo()
{
    const EditStep *step = m_history.Redo();
    if (step)
        Replayed();
    return step;
}

void SafeSession::ReplaceDocument(SafeDocument document, const QString &stepName)
{
    if (!m_open || document.IsNull())
        return;
    SafeDocument before = std::exchange(m_document, std::move(document));
    KeepStep(EditStep::Replacement(&m_document, std::move(before), stepName));
}

void SafeSession::Replayed()
{
    FollowHistory();
    emit DocumentChanged();
    emit HistoryChanged();
}

void SafeSession::FollowHistory()
{
    const bool changed = !m_history.IsClean();
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit ChangedStateChanged(changed);
}

void SafeSession::ClearHistory()
{
    const bool hadSteps = m_history.Count() > 0;
    m_history.Clear();
    if (hadSteps)
        emit HistoryChanged();
}

bool SafeSession::DiskFileChanged() const
{
    if (!m_open)
        return false;
    const GuardedBytes now = GuardedFile::Read(m_path);
    return !now.Ok() || DiskBytes().isEmpty() || now.bytes != DiskBytes();
}

bool SafeSession::FileReplacedOnDisk() const
{
    return OtherVersionOnDisk().Ok();
}

GuardedBytes SafeSession::OtherVersionOnDisk() const
{
    GuardedBytes none;
    none.error = GuardedReadError::CannotOpen;
    // Compared with the bytes in hand: no digest of the file is made for that.
    if (!m_open || DiskBytes().isEmpty())
        return none;
    GuardedBytes now = GuardedFile::Read(m_path);
    return now.Ok() && now.bytes == DiskBytes() ? none : now;
}

QByteArray SafeSession::FileBytesNow() const
{
    GuardedBytes read = GuardedFile::Read(m_path);
    return read.Ok() ? std::move(read.bytes) : QByteArray();
}

DiskVersion SafeSession::ReadDiskVersion(const QStringList &passwords) const
{
    return m_store.ReadDiskVersion(passwords);
}

StoreResult SafeSession::Reload()
{
    if (!m_open)
        return {StoreError::CannotOpen, {}, {}};
    DiskVersion read = m_store.ReadDiskVersion();
    if (!read.result.Ok())
        return read.result;
    // The file's version replaces the open one wholesale: steps of the old one can't apply.
    m_document = std::move(read.document);
    // The other program may have written the safe under a new key or in the other format.
    m_store.AcceptDiskVersion(read);
    m_key = m_store.Key();
    m_password = m_store.Password();
    ClearHistory();
    KnowDiskBytes();
    SetChanged(false);
    emit DocumentReplaced();
    FollowStoreKey();
    return {};
}

SessionMerge SafeSession::MergeDiskVersion(const DiskVersion &version, KeySide onKeyConflict)
{
    StoreMerged merged = m_store.MergeDiskVersion(m_document, version, onKeyConflict);
    if (!merged.result.Ok())
        return {merged.result, {}, KeySide::Ours};
    // The merged safe differs from both files: it stays changed, and Undo takes the
    // merge back to the open copy as it was.
    ReplaceDocument(std::move(merged.document), Texts::kMergeStep);
    m_key = m_store.Key();
    m_password = m_store.Password();
    KnowDiskBytes();
    // The file now holds the other version, so no state of the history matches it.
    m_history.ForgetClean();
    SetChanged(true);
    emit DocumentReplaced();
    FollowStoreKey();
    return {{}, std::move(merged.report), merged.keyFrom};
}

MergeReport SafeSession::MergeOther(const SafeDocument &other)
{
    MergeResult merged = MergeSafes(SafeDocument(), m_document, other);
    if (!merged.report.IsEmpty())
        ReplaceDocument(std::move(merged.document), Texts::kMergeStep);
    emit DocumentReplaced();
    return merged.report;
}

void SafeSession::AcceptDiskBytes(const QByteArray &bytes)
{
    m_store.AcceptDiskBytes(bytes);
    KnowDiskBytes();
}

void SafeSession::TakeKey(const SafeKey &key, const QString &password)
{
    if (!m_open || IsLocked())
        return;
    m_key = key;
    m_password = password;
    SetChanged(true);
    if (m_format != m_key.Format()) {
        m_format = m_key.Format();
        emit FormatChanged(m_format);
    }
}

void SafeSession::FollowStoreKey()
{
    if (m_format == m_key.Format())
        return;
    m_format = m_key.Format();
    emit FormatChanged(m_format);
}

void SafeSession::AdoptMergedSave(StoreSaved &saved)
{
    if (!saved.merged)
        return;
    // What was written holds the other program's changes too: the window shows it.
    SafeDocument before = std::exchange(m_document, std::move(saved.document));
    m_history.Push(EditStep::Replacement(&m_document, std::move(before), Texts::kMergeStep));
    emit DocumentReplaced();
    emit HistoryChanged();
}

void SafeSession::KnowDiskBytes()
{
    // The store's bytes are the version later reads compare with; none was told of since.
    m_announcedState = DiskIdentity();
}

void SafeSession::CheckDisk()
{
    // A locked safe has no password to read the file with; Unlock looks again.
    if (IsLocked())
        return;
    const GuardedBytes other = OtherVersionOnDisk();
    if (!other.Ok())
        return;
    // Only another version is hashed, to tell it once however often the file is touched.
    const DiskIdentity now = DiskIdentity::OfBytes(other.bytes);
    if (now.SameAs(m_announcedState))
        return;
    m_announcedState = now;
    emit FileChangedOnDisk();
}

void SafeSession::Adopt(SafeDocument document, const QString &password, const SafeKey &key,
                        CodePage codePage)
{
    m_document = std::move(document);
    m_password = password;
    m_key = key;
    m_codePage = codePage;
    m_format = key.Format();
    m_history.Clear();
    m_changed = false;
    m_open = true;
}
