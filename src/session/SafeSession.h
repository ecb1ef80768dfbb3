#pragma once

#include "document/DocumentLimits.h"
#include "document/EditHistory.h"
#include "document/MergeReport.h"
#include "document/SafeDocument.h"
#include "session/DiskIdentity.h"
#include "session/LockedSafe.h"
#include "session/SafeFileWatcher.h"
#include "session/SafeStore.h"
#include "storage/CodePage.h"
#include "storage/GuardedFile.h"
#include "storage/SafeFile.h"
#include "storage/SafeFormat.h"
#include "storage/SafeKey.h"

#include <QObject>
#include <QString>

#include <optional>

// Whether a save first asks about a version another program wrote. Either way the write
// itself goes through the safe's store: what another program writes while it runs is
// merged in, never lost.
enum class SaveCheck {
    None,          // replace the version the file holds now
    DiskUnchanged, // write nothing (ChangedOnDisk) when the file already holds another version
};

// A merge of the version on disk into the open safe.
struct [[nodiscard]] SessionMerge
{
    StoreResult result; // ChangedKeyBothSides: both changed the key, and none was chosen
    MergeReport report;
    KeySide keyFrom = KeySide::Ours;
};

// The one open safe of the program: its document, file, format, code page, password and the
// key its saves go under (for a strong safe derived once, when it is opened or its password
// set, and wiped when it is closed), whether it holds changes not yet saved, and what its
// file held when it was last read or written. Windows and commands change the safe through
// it and follow its signals.
class SafeSession : public QObject
{
    Q_OBJECT
public:
    explicit SafeSession(QObject *parent = nullptr);

    // Reads the file at `path` with the password and puts it in place of the open safe.
    // When the file cannot be opened, an open safe stays as it was.
    StoreResult Open(const QString &path, const QString &password, CodePage codePage);
    // Closes the open safe and opens an empty one for `path`, not yet written. Gives false
    // when the empty safe cannot be made.
    bool NewSafe(const QString &path, const QString &password, CodePage codePage);
    // The same in the key's format, under a key made for the password before.
    bool NewSafe(const QString &path, const QString &password, const SafeKey &key,
                 CodePage codePage);
    // The same holding `document` (the cards of an import), not yet written.
    bool NewSafe(const QString &path, const QString &password, const SafeKey &key,
                 CodePage codePage, SafeDocument document);
    // Writes the safe to its file under its key. A failed save leaves the previous file
    // whole and the safe changed.
    StoreResult Save(SaveCheck check = SaveCheck::None);
    // Writes the safe under a new password in its format, the key derived here: a change of
    // password. Only a successful write makes it the safe's password and key.
    StoreResult Rekey(const QString &password, SaveCheck check = SaveCheck::None);
    // The same under a key made for the password before, in the key's format: a change of
    // password, of format, or both. A failure keeps the old password, key and format.
    StoreResult Rekey(const QString &password, const SafeKey &key,
                      SaveCheck check = SaveCheck::None);
    // Writes the safe to another file under `password` and `key`; only a successful write
    // makes them the safe's file, password and key.
    StoreResult SaveAs(const QString &path, const QString &password, const SafeKey &key);
    // Releases the document and the password and forgets the path.
    void Close();

    // Seals the document, changes included, under the password in memory and releases the
    // document and the password; the safe stays open, with its path and changed flag.
    // False when no safe is open or memory ran out (the safe then stays unlocked).
    bool Lock();
    // Brings the sealed document back when the password is the safe's; a wrong one gives
    // WrongPasswordOrDamaged and the safe stays locked.
    StoreResult Unlock(const QString &password);
    bool IsLocked() const { return !m_locked.IsNull(); }

    bool IsOpen() const { return m_open; }
    // The open safe's file; empty while none is open.
    const QString &Path() const { return m_path; }
    SafeFormat Format() const { return m_format; }
    CodePage SafeCodePage() const { return m_codePage; }
    // Held in memory only, for the saves of this run.
    const QString &Password() const { return m_password; }
    // What the saves go under: the format with the password or the derived key.
    const SafeKey &Key() const { return m_key; }
    SafeDocument &Document() { return m_document; }
    const SafeDocument &Document() const { return m_document; }

    bool IsChanged() const { return m_changed; }
    // Called after a change of the document that no step recorded: the history is
    // emptied, as its steps may no longer fit the document. Commands record their changes
    // with a SessionEdit instead.
    void MarkChanged();
    // Sets the changed flag without a change of the document: on, the state last saved
    // can no longer be reached by undo or redo; off, the present state counts as saved.
    void SetChanged(bool changed);

    // Keeps a step that was just done to the document (SessionEdit makes them; a command
    // of many parts, such as a merge, may record its own with a DocumentEdit). The safe
    // is then changed, unless the step is null or empty.
    void KeepStep(std::unique_ptr<EditStep> step);
    // Takes back the last step or makes the last undone one again; the changed flag
    // follows, off again at the state last saved. Gives the step (for what to show), or
    // null when there was none.
    const EditStep *Undo();
    const EditStep *Redo();
    // Puts a whole new document in place of the open one, as one undoable step named
    // `stepName` (a merge builds a new document): undo brings the present one back.
    void ReplaceDocument(SafeDocument document, const QString &stepName);
    const EditHistory &History() const { return m_history; }

    // Whether the file on disk now differs from the one last read or written, by content:
    // a file replaced with one of the same size and time stamp is still seen. False while
    // no safe is open.
    bool DiskFileChanged() const;
    // Whether the file holds another version than the one last read or written: unlike
    // DiskFileChanged, false for a safe never written and for a file that is gone, where
    // a save loses nothing.
    bool FileReplacedOnDisk() const;
    // The bytes of the file as the session last read or wrote them.
    const QByteArray &DiskBytes() const { return m_store.DiskBytes(); }
    // The bytes of the safe's file now, read through the guard; empty when it cannot be
    // read or is no safe's file (a pipe, a device, over the size bound).
    QByteArray FileBytesNow() const;
    // The safe's file now, opened with the safe's key or one of `passwords`.
    DiskVersion ReadDiskVersion(const QStringList &passwords = {}) const;

    // Reads the file again with the safe's password, for a safe without changes whose
    // file another program wrote. A failure keeps the open safe as it was.
    StoreResult Reload();
    // Merges another program's version of the file into the open safe, three-way from the
    // version last read or written. The merged safe stays open and changed; that version
    // becomes the one later saves compare with. The key of the side that changed it since
    // is kept; when both did, `onKeyConflict` chooses (Conflict: nothing is merged).
    SessionMerge MergeDiskVersion(const DiskVersion &version,
                                  KeySide onKeyConflict = KeySide::Conflict);
    // Merges any other safe into the open one, keeping everything of both; the safe is
    // changed when anything came in.
    MergeReport MergeOther(const SafeDocument &other);
    // Takes the bytes as the file's version the next save compares with: that save then
    // overwrites them.
    void AcceptDiskBytes(const QByteArray &bytes);
    // Makes another key the one the next save goes under (a merge that took the other
    // safe's password and format); the safe is then changed.
    void TakeKey(const SafeKey &key, const QString &password);

signals:
    void Opened();
    void Closed();
    // The changed flag went on or off.
    void ChangedStateChanged(bool changed);
    // A command, an undo or a redo changed the document.
    void DocumentChanged();
    // What Undo and Redo would do changed: the steps, or their names.
    void HistoryChanged();
    void Saved();
    // Another program wrote the file: a version the session has not seen before. Sent
    // once per version, while a safe is open.
    void FileChangedOnDisk();
    // The document was replaced as a whole, by Reload or by a merge.
    void DocumentReplaced();
    // A save under a new key changed the safe's format.
    void FormatChanged(SafeFormat format);
    // The document was sealed and released; Unlocked brings it back.
    void Locked();
    void Unlocked();

private:
    // Whether a write goes under the key the file has, or is a change of key.
    enum class KeyChange { Same, New };
    StoreResult Write(const QString &path, const QString &password, const SafeKey &key,
                      KeyChange change, SaveCheck check);
    void Adopt(SafeDocument document, const QString &password, const SafeKey &key,
               CodePage codePage);
    void KnowDiskBytes();
    // The file's bytes when it holds another version than the one last read or written;
    // not Ok for a safe never written, a file that is gone, or the same version.
    GuardedBytes OtherVersionOnDisk() const;
    void FollowStoreKey();
    void AdoptMergedSave(StoreSaved &saved);
    void CheckDisk();
    void Replayed();
    // The changed flag is on exactly while the history is away from the state last saved.
    void FollowHistory();
    void ClearHistory();

    SafeDocument m_document;
    QString m_path;
    QString m_password;
    SafeKey m_key;
    SafeFormat m_format = SafeFormat::Legacy;
    CodePage m_codePage = kDefaultCodePage;
    // The file: the bytes read or written, and the way every save goes.
    SafeStore m_store;
    DiskIdentity m_announcedState; // the last other version FileChangedOnDisk told of
    SafeFileWatcher m_watcher;
    // In memory only: never saved, emptied when a safe is opened or closed.
    EditHistory m_history;
    LockedSafe m_locked;
    // While a strong safe is locked: how to derive its key again at unlock.
    std::optional<StrongParameters> m_lockedParameters;
    bool m_changed = false;
    bool m_open = false;
};
