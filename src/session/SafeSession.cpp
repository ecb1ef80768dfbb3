#include "session/SafeSession.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "security/SecretMemory.h"

#include <utility>

SafeSession::SafeSession(QObject *parent)
    : QObject(parent)
{}

SessionOpenResult SafeSession::Open(const QString &path, const QString &password, CodePage codePage)
{
    // Copied first: they may be this session's own, which closing forgets.
    const QString file = path;
    const QString key = password;
    Close();
    m_path = file;
    OpenResult read = OpenSafeFile(file, key, codePage);
    SessionOpenResult result;
    if (!read.Ok()) {
        result.error = read.error;
        result.systemText = read.systemText;
        return result;
    }
    if (ElementDepth(read.document.RootNode()) > kDeepestTree) {
        result.tooDeep = true;
        return result;
    }
    Adopt(std::move(read.document), key, codePage);
    m_diskState = DiskIdentity::OfFile(file);
    emit Opened();
    return result;
}

bool SafeSession::NewSafe(const QString &path, const QString &password, CodePage codePage)
{
    const QString file = path;
    const QString key = password;
    Close();
    m_path = file;
    SafeDocument document;
    if (SafeDocument::Parse(Schema::kEmptySafeText, &document) != DomCode::Ok)
        return false;
    Adopt(std::move(document), key, codePage);
    emit Opened();
    return true;
}

SaveResult SafeSession::Save()
{
    return SaveAs(m_path, m_password);
}

SaveResult SafeSession::SaveAs(const QString &path, const QString &password)
{
    // A locked safe has no document to write: saving it would empty the file.
    if (!m_open || IsLocked())
        return {CodecError::WriteFailed, {}};
    // Copied first: they may be this session's own, which a later step replaces.
    const QString file = path;
    const QString key = password;
    const SaveResult result = SaveSafeFile(m_document, file, key, m_codePage);
    if (!result.Ok()) {
        // What is not on disk is a change still to be saved, also in a safe never written.
        SetChanged(true);
        return result;
    }
    m_path = file;
    m_password = key;
    m_diskState = DiskIdentity::OfFile(file);
    SetChanged(false);
    emit Saved();
    return result;
}

void SafeSession::Close()
{
    const bool wasOpen = m_open;
    m_document = SafeDocument();
    m_locked = LockedSafe();
    m_path.clear();
    WipeText(m_password);
    m_format = SafeFormat::Legacy;
    m_diskState = DiskIdentity();
    m_open = false;
    SetChanged(false);
    if (wasOpen)
        emit Closed();
}

bool SafeSession::Lock()
{
    if (!m_open || IsLocked())
        return IsLocked();
    LockedSafe sealed = LockedSafe::Seal(m_document, m_password);
    if (sealed.IsNull())
        return false;
    m_locked = std::move(sealed);
    m_document = SafeDocument();
    WipeText(m_password);
    emit Locked();
    return true;
}

OpenError SafeSession::Unlock(const QString &password)
{
    if (!IsLocked())
        return OpenError::None;
    LockedSafe::Unsealed unsealed = m_locked.Unseal(password);
    if (!unsealed.Ok())
        return unsealed.error;
    m_document = std::move(unsealed.document);
    m_password = password;
    m_locked = LockedSafe();
    emit Unlocked();
    return OpenError::None;
}

void SafeSession::SetPath(const QString &path)
{
    if (!m_open)
        m_path = path;
}

void SafeSession::MarkChanged()
{
    SetChanged(true);
    emit DocumentChanged();
}

void SafeSession::SetChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit ChangedStateChanged(changed);
}

bool SafeSession::DiskFileChanged() const
{
    if (!m_open)
        return false;
    return !DiskIdentity::OfFile(m_path).SameAs(m_diskState);
}

void SafeSession::Adopt(SafeDocument document, const QString &password, CodePage codePage)
{
    m_document = std::move(document);
    m_password = password;
    m_codePage = codePage;
    m_format = SafeFormat::Legacy;
    m_changed = false;
    m_open = true;
}
