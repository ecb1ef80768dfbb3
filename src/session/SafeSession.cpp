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
    ClearHistory();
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

void SafeSession::Adopt(SafeDocument document, const QString &password, CodePage codePage)
{
    m_document = std::move(document);
    m_password = password;
    m_codePage = codePage;
    m_format = SafeFormat::Legacy;
    m_history.Clear();
    m_changed = false;
    m_open = true;
}
