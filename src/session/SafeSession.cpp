#include "session/SafeSession.h"

#include "resources/Texts.h"

#include "document/DocumentAccess.h"
#include "document/SafeMerge.h"
#include "document/Schema.h"
#include "security/SecretMemory.h"
#include "storage/FileBytes.h"

#include <optional>
#include <utility>

namespace {

std::optional<QByteArray> ReadBytes(const QString &path)
{
    FileBytes file = ReadFileBytes(path);
    if (!file.ok)
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace

SafeSession::SafeSession(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &SafeFileWatcher::Touched, this, &SafeSession::CheckDisk);
}

SessionOpenResult SafeSession::Open(const QString &path, const QString &password, CodePage codePage)
{
    // Copied first: they may be this session's own, which closing forgets.
    const QString file = path;
    const QString key = password;
    Close();
    m_path = file;
    // The bytes are read once: what was opened is exactly what later saves compare with.
    const std::optional<QByteArray> bytes = ReadBytes(file);
    OpenResult read
        = bytes ? OpenSafeBytes(*bytes, key, codePage) : OpenSafeFile(file, key, codePage);
    SessionOpenResult result;
    if (!read.Ok()) {
        result.error = read.error;
        result.systemText = read.systemText;
        return result;
    }
    Adopt(std::move(read.document), key, read.key, codePage);
    KnowDiskBytes(*bytes);
    m_watcher.Watch(file);
    emit Opened();
    return result;
}

bool SafeSession::NewSafe(const QString &path, const QString &password, CodePage codePage)
{
    return NewSafe(path, password, SafeKey::Legacy(password), codePage);
}

bool SafeSession::NewSafe(const QString &path, const QString &password, const SafeKey &safeKey,
                          CodePage codePage)
{
    const QString file = path;
    const QString key = password;
    const SafeKey held = safeKey;
    Close();
    m_path = file;
    SafeDocument document;
    if (SafeDocument::Parse(Schema::kEmptySafeText, &document) != DomCode::Ok)
        return false;
    Adopt(std::move(document), key, held, codePage);
    emit Opened();
    return true;
}

SaveResult SafeSession::Save()
{
    return SaveAs(m_path, m_password, m_key);
}

SaveResult SafeSession::SaveAs(const QString &path, const QString &password, SaveCheck check)
{
    if (!m_open)
        return {CodecError::WriteFailed, {}};
    if (password == m_password)
        return SaveAs(path, password, m_key, check);
    const std::optional<SafeKey> key = SafeKey::ForNewPassword(m_format, password);
    if (!key) {
        SetChanged(true);
        return {CodecError::OutOfMemory, {}};
    }
    return SaveAs(path, password, *key, check);
}

SaveResult SafeSession::SaveAs(const QString &path, const QString &password, const SafeKey &safeKey,
                               SaveCheck check)
{
    // A locked safe has no document to write: saving it would empty the file.
    if (!m_open || IsLocked())
        return {CodecError::WriteFailed, {}};
    // Copied first: they may be this session's own, which a later step replaces.
    const QString file = path;
    const QString key = password;
    const SafeKey held = safeKey;
    ReplaceCheck unchanged;
    if (check == SaveCheck::DiskUnchanged && file == m_path && m_diskState.IsValid()) {
        unchanged = [this, &file] {
            const DiskIdentity now = DiskIdentity::OfFile(file);
            return !now.IsValid() || now.SameAs(m_diskState);
        };
    }
    const SaveResult result = SaveSafeFile(m_document, file, held, m_codePage, unchanged);
    if (!result.Ok()) {
        // What is not on disk is a change still to be saved, also in a safe never written.
        SetChanged(true);
        return result;
    }
    m_path = file;
    m_password = key;
    m_key = held;
    KnowDiskBytes(ReadBytes(file).value_or(QByteArray()));
    m_watcher.Watch(file);
    SetChanged(false);
    emit Saved();
    if (m_format != held.Format()) {
        m_format = held.Format();
        emit FormatChanged(m_format);
    }
    return result;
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
    m_diskState = DiskIdentity();
    m_diskBytes.clear();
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
    emit Locked();
    return true;
}

OpenError SafeSession::Unlock(const QString &password)
{
    if (!IsLocked())
        return OpenError::None;
    // A strong safe was sealed under its key: the password typed gives it again, or a key
    // that does not open the sealed copy.
    std::optional<SafeKey> key = SafeKey::Legacy(password);
    if (m_lockedParameters) {
        std::optional<StrongKey> strong = StrongKey::Derive(password, *m_lockedParameters);
        if (!strong)
            return OpenError::OutOfMemory;
        key = SafeKey::Strong(std::move(*strong));
    }
    LockedSafe::Unsealed unsealed = m_locked.Unseal(*key);
    if (!unsealed.Ok())
        return unsealed.error;
    m_document = std::move(unsealed.document);
    m_password = password;
    m_key = std::move(*key);
    m_lockedParameters.reset();
    m_locked = LockedSafe();
    emit Unlocked();
    // A change of the file while the safe was locked is told now.
    CheckDisk();
    return OpenError::None;
}

void SafeSession::SetPath(const QString &path)
{
    if (!m_open)
        m_path = path;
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
    return !DiskIdentity::OfFile(m_path).SameAs(m_diskState);
}

bool SafeSession::FileReplacedOnDisk() const
{
    if (!m_open || !m_diskState.IsValid())
        return false;
    const DiskIdentity now = DiskIdentity::OfFile(m_path);
    return now.IsValid() && !now.SameAs(m_diskState);
}

QByteArray SafeSession::FileBytesNow() const
{
    return ReadBytes(m_path).value_or(QByteArray());
}

SessionOpenResult SafeSession::Reload()
{
    SessionOpenResult result;
    const std::optional<QByteArray> bytes = m_open ? ReadBytes(m_path) : std::nullopt;
    if (!bytes) {
        result.error = OpenError::CannotOpen;
        return result;
    }
    OpenResult read = OpenSafeBytes(*bytes, m_password, m_codePage);
    if (!read.Ok()) {
        result.error = read.error;
        return result;
    }
    // The file's version replaces the open one wholesale: steps of the old one can't apply.
    m_document = std::move(read.document);
    // The other program may have written the safe under a new key or in the other format.
    m_key = read.key;
    if (m_format != m_key.Format()) {
        m_format = m_key.Format();
        emit FormatChanged(m_format);
    }
    ClearHistory();
    KnowDiskBytes(*bytes);
    SetChanged(false);
    emit DocumentReplaced();
    return result;
}

MergeReport SafeSession::MergeDiskVersion(const QByteArray &bytes, const SafeDocument &document)
{
    // Without a version read or written before (a new safe) nothing is known to be
    // deleted: the merge keeps everything of both.
    const OpenResult base = m_diskBytes.isEmpty()
                                ? OpenResult{OpenError::CannotOpen, {}, {}, {}}
                                : OpenSafeBytes(m_diskBytes, m_password, m_codePage);
    MergeResult merged
        = MergeSafes(base.Ok() ? base.document : SafeDocument(), m_document, document);
    // The merged safe differs from both files: it stays changed, and Undo takes the
    // merge back to the open copy as it was.
    ReplaceDocument(std::move(merged.document), Texts::kMergeStep);
    KnowDiskBytes(bytes);
    // The file now holds the other version, so no state of the history matches it.
    m_history.ForgetClean();
    SetChanged(true);
    emit DocumentReplaced();
    return merged.report;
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
    KnowDiskBytes(bytes);
}

void SafeSession::KnowDiskBytes(const QByteArray &bytes)
{
    m_diskBytes = bytes;
    // No bytes: the file could not be read back, so there is no version to compare with.
    m_diskState = bytes.isEmpty() ? DiskIdentity() : DiskIdentity::OfBytes(bytes);
    m_announcedState = DiskIdentity();
}

void SafeSession::CheckDisk()
{
    // A locked safe has no password to read the file with; Unlock looks again.
    if (!m_open || IsLocked() || !m_diskState.IsValid())
        return;
    const DiskIdentity now = DiskIdentity::OfFile(m_path);
    if (!now.IsValid() || now.SameAs(m_diskState) || now.SameAs(m_announcedState))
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
