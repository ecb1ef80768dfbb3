#include "session/SafeSession.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"

#include <cerrno>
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
    Adopt(std::move(read.document), key, read.key, codePage);
    m_diskState = DiskIdentity::OfFile(file);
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

SaveResult SafeSession::SaveAs(const QString &path, const QString &password)
{
    if (!m_open)
        return {CodecError::WriteFailed, {}};
    if (password == m_password)
        return SaveAs(path, password, m_key);
    const std::optional<SafeKey> key = SafeKey::ForNewPassword(m_format, password);
    if (!key) {
        SetChanged(true);
        return {CodecError::WriteFailed, qt_error_string(ENOMEM)};
    }
    return SaveAs(path, password, *key);
}

SaveResult SafeSession::SaveAs(const QString &path, const QString &password, const SafeKey &safeKey)
{
    if (!m_open)
        return {CodecError::WriteFailed, {}};
    // Copied first: they may be this session's own, which a later step replaces.
    const QString file = path;
    const QString key = password;
    const SafeKey held = safeKey;
    const SaveResult result = SaveSafeFile(m_document, file, held, m_codePage);
    if (!result.Ok()) {
        // What is not on disk is a change still to be saved, also in a safe never written.
        SetChanged(true);
        return result;
    }
    m_path = file;
    m_password = key;
    m_key = held;
    m_diskState = DiskIdentity::OfFile(file);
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
    m_path.clear();
    m_password.clear();
    // The last copy of a strong key goes here, and is wiped with it.
    m_key = SafeKey();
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

void SafeSession::Adopt(SafeDocument document, const QString &password, const SafeKey &key,
                        CodePage codePage)
{
    m_document = std::move(document);
    m_password = password;
    m_key = key;
    m_codePage = codePage;
    m_format = key.Format();
    m_changed = false;
    m_open = true;
}
