#pragma once

#include "document/MergeReport.h"
#include "document/SafeDocument.h"
#include "session/MergedKey.h"
#include "session/StoreError.h"
#include "storage/CodePage.h"
#include "storage/SafeFile.h"
#include "storage/SafeFileLock.h"
#include "storage/SafeKey.h"

#include <QByteArray>
#include <QString>

#include <QStringList>
#include <functional>

#include <optional>

// A safe opened from the bytes read.
struct [[nodiscard]] StoreOpened
{
    StoreResult result;
    SafeDocument document;
};

// How a save went: when another program wrote the file meanwhile, its version was merged
// in and `document` is what was written (the caller's copy lacks the other changes).
struct [[nodiscard]] StoreSaved
{
    StoreResult result;
    bool merged = false;
    SafeDocument document;
    MergeReport report;
    KeySide keyFrom = KeySide::Ours; // Theirs: the other program's key was kept
};

// The version of the file on disk now, opened with the key or a password known here.
struct [[nodiscard]] DiskVersion
{
    StoreResult result;
    QByteArray bytes;
    SafeDocument document;
    SafeKey key;
    QString password; // the password of that key
};

// A three-way merge of the open document with another version of its file.
struct [[nodiscard]] StoreMerged
{
    StoreResult result;
    SafeDocument document;
    MergeReport report;
    KeySide keyFrom = KeySide::Ours;
};

// A safe bound to its file: the one way the window and the tool read and write a safe. It
// reads the file once through the guard (a regular file within the size bound, read from
// the descriptor it checked) and keeps those bytes, then the bytes of each save, with the
// key, format, parameters and code page they are under. A save takes the lock every writer
// shares only around the re-read, compare, write and replace, exchanges the new file with
// the old one in one step and merges in a version another program wrote meanwhile, so no
// change is lost, and a merge keeps the key of the side that changed it.
class SafeStore
{
public:
    explicit SafeStore(CodePage codePage = kDefaultCodePage);

    // Whether the file can be a safe at all, checked before a password is asked for it.
    static StoreResult CheckReadable(const QString &path);

    // Reads the file's bytes, once; no password is needed yet.
    StoreResult Read(const QString &path);
    // Opens the bytes read with the password, deriving a strong safe's key once.
    StoreOpened OpenWith(const QString &password);
    // Read, then OpenWith.
    StoreOpened Open(const QString &path, const QString &password);
    // Takes the safe's lock until Release or the store goes, for a command that changes the
    // safe at once after opening it (the tool, which asks nothing in between); the bytes
    // are read again under it, and a version written since Read is opened in their place
    // with the key in hand. A version under a key not in hand (another password or
    // parameters) is derived with the lock let go, then read again under it.
    StoreOpened HoldLockAndReread(const SafeDocument &opened);
    // For tests: called with the path while HoldLockAndReread has let go of the lock.
    static void SetWhileUnlocked(std::function<void(const QString &)> hook);
    void ReleaseLock() { m_lock.Release(); }
    // Binds the store to a file it has not read (a new safe, a file chosen to be
    // replaced): the first save replaces whatever is there.
    void Bind(const QString &path, const SafeKey &key, const QString &password);

    // Writes the document under the key it was opened or last saved with.
    StoreSaved Save(const SafeDocument &document, KeySide onKeyConflict = KeySide::Conflict);
    // Writes the document under a new key, made before (a change of password or format).
    StoreSaved Rekey(const SafeDocument &document, const SafeKey &key, const QString &password,
                     KeySide onKeyConflict = KeySide::Conflict);

    // The file as it is now, opened with the key known here or else one of `passwords`.
    DiskVersion ReadDiskVersion(const QStringList &passwords = {}) const;
    // Merges that version into `ours`, from the version last read or written; the store
    // then takes it as the version on disk, and the merged key as its own.
    StoreMerged MergeDiskVersion(const SafeDocument &ours, const DiskVersion &theirs,
                                 KeySide onKeyConflict = KeySide::Conflict);
    // Takes a version as the one on disk, which the next save then overwrites.
    void AcceptDiskBytes(const QByteArray &bytes);
    // Takes a version and its key as the store's own, as a reload does.
    void AcceptDiskVersion(const DiskVersion &version);

    // Wipes the key and the passwords while the safe is locked in memory; TakeKey gives
    // them back. Nothing can be saved in between.
    void ForgetKey();
    void TakeKey(const SafeKey &key, const QString &password);

    const QString &Path() const { return m_path; }
    const SafeKey &Key() const { return m_key; }
    const QString &Password() const { return m_password; }
    SafeFormat Format() const { return m_key.Format(); }
    CodePage Page() const { return m_codePage; }
    // The bytes of the file as last read or written here; empty before.
    const QByteArray &DiskBytes() const { return m_diskBytes; }

    // Forgets the file, the bytes and the key.
    void Clear();

private:
    StoreSaved Write(const SafeDocument &document, SafeKey key, QString password,
                     KeySide onKeyConflict);
    DiskVersion OpenVersion(const QByteArray &bytes, const QStringList &passwords) const;
    // Only with the keys in hand, so without a derivation.
    DiskVersion OpenVersionWithKeys(const QByteArray &bytes) const;
    OpenResult OpenWithKeys(const QByteArray &bytes, QString &password) const;
    StoreOpened TakeReread(DiskVersion version);
    StoreMerged MergeVersions(const QByteArray &baseBytes, const SafeDocument &ours,
                              const SafeKey &oursKey, const DiskVersion &theirs,
                              KeySide onKeyConflict) const;

    CodePage m_codePage;
    QString m_path;
    QString m_password;
    SafeKey m_key;
    QByteArray m_diskBytes;
    SafeKey m_diskKey;
    QString m_diskPassword;
    QStringList m_otherPasswords; // passwords that opened earlier versions
    bool m_checked = false;       // saves compare with m_diskBytes
    SafeFileLock m_lock;          // held by HoldLockAndReread
};
