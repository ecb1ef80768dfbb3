#include "session/SafeSession.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"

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
    if (!m_open)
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
    m_path.clear();
    m_password.clear();
    m_format = SafeFormat::Legacy;
    m_diskState = DiskIdentity();
    m_open = false;
    SetChanged(false);
    if (wasOpen)
        emit Closed();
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
