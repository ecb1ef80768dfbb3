#pragma once

#include "document/SafeDocument.h"
#include "session/DiskIdentity.h"
#include "storage/CodePage.h"
#include "storage/SafeFile.h"
#include "storage/SafeFormat.h"

#include <QObject>
#include <QString>

// The outcome of opening a safe into the session.
struct [[nodiscard]] SessionOpenResult
{
    OpenError error = OpenError::None; // the step of reading that failed
    bool tooDeep = false;              // read, but nested deeper than the program shows
    QString systemText;
    bool Ok() const { return error == OpenError::None && !tooDeep; }
};

// The one open safe of the program: its document, file, format, code page and password,
// whether it holds changes not yet saved, and what its file held when it was last read or
// written. Windows and commands change the safe through it and follow its signals.
class SafeSession : public QObject
{
    Q_OBJECT
public:
    // The program shows one tree level per category level; a hand-made safe nested deeper
    // than any person would file cards is refused rather than exhausting the stack.
    static constexpr int kDeepestTree = 1000;

    explicit SafeSession(QObject *parent = nullptr);

    // Closes the open safe, then reads the file at `path` with the password. The path is
    // kept also when the file cannot be opened: it is the safe the program offers next.
    SessionOpenResult Open(const QString &path, const QString &password, CodePage codePage);
    // Closes the open safe and opens an empty one for `path`, not yet written. Gives false
    // when the empty safe cannot be made.
    bool NewSafe(const QString &path, const QString &password, CodePage codePage);
    // Writes the safe to its file under its password. A failed save leaves the previous file
    // whole and the safe changed.
    SaveResult Save();
    // Writes the safe to `path` under `password`; only a successful write makes them the
    // safe's file and password, so a failure keeps the old ones.
    SaveResult SaveAs(const QString &path, const QString &password);
    // Releases the document and the password and forgets the path.
    void Close();

    bool IsOpen() const { return m_open; }
    // The safe's file; while none is open, the one the program offers to open.
    const QString &Path() const { return m_path; }
    // Sets the safe to offer while none is open; ignored while one is.
    void SetPath(const QString &path);
    SafeFormat Format() const { return m_format; }
    CodePage SafeCodePage() const { return m_codePage; }
    // Held in memory only, for the saves of this run.
    const QString &Password() const { return m_password; }
    SafeDocument &Document() { return m_document; }
    const SafeDocument &Document() const { return m_document; }

    bool IsChanged() const { return m_changed; }
    // Called by every command after it changed the document.
    void MarkChanged();
    // Sets the changed flag without a change of the document.
    void SetChanged(bool changed);

    // What the file held when the session last read or wrote it.
    const DiskIdentity &DiskState() const { return m_diskState; }
    // Whether the file on disk now differs from the one last read or written, by content:
    // a file replaced with one of the same size and time stamp is still seen. False while
    // no safe is open.
    bool DiskFileChanged() const;

signals:
    void Opened();
    void Closed();
    // The changed flag went on or off.
    void ChangedStateChanged(bool changed);
    // A command changed the document.
    void DocumentChanged();
    void Saved();

private:
    void Adopt(SafeDocument document, const QString &password, CodePage codePage);

    SafeDocument m_document;
    QString m_path;
    QString m_password;
    SafeFormat m_format = SafeFormat::Legacy;
    CodePage m_codePage = kDefaultCodePage;
    DiskIdentity m_diskState;
    bool m_changed = false;
    bool m_open = false;
};
