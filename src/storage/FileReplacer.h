#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Whose eyes the new file is for: a replaced safe keeps the old file's mode and owner; a
// plaintext export is its owner's only, whatever the file it replaces allowed.
enum class ReplacedMode { KeepOld, OwnerOnly };

// How a checked replace ended.
struct [[nodiscard]] ReplaceResult
{
    // The system's reason when the write failed; the previous file is then whole.
    std::optional<QString> failure;
    // The file held other bytes than the writer expected: another program wrote it. They
    // are in `found`, whether or not the new file went in (see `replaced`).
    bool changed = false;
    QByteArray found;
    // The new file is in place.
    bool replaced = false;
    bool Ok() const { return !failure; }
};

// Writes a file through a temporary beside it that replaces the old one only when all of
// it is on disk, so a failed write keeps the previous file whole. A new file is readable
// by its owner only; a replaced one keeps its permissions and, where the system allows,
// its owner and group. After the rename the folder is synced too, so the new name
// survives a crash. A link is followed: the file it names is replaced.
class FileReplacer
{
public:
    explicit FileReplacer(const QString &path, ReplacedMode mode = ReplacedMode::KeepOld);
    ~FileReplacer();
    FileReplacer(const FileReplacer &) = delete;
    FileReplacer &operator=(const FileReplacer &) = delete;

    // Each step gives the system's reason when it fails, and nothing when it succeeds.
    [[nodiscard]] std::optional<QString> Open();
    [[nodiscard]] std::optional<QString> Write(const char *bytes, qint64 count);
    // Syncs, gives the old file's mode and owner to the new one, renames it over the old
    // one and syncs the folder.
    [[nodiscard]] std::optional<QString> Commit();
    // The same, for a writer that read `expected` from the file (empty: no file). The new
    // file is exchanged with the old one in one step, and what came out is compared with
    // `expected`, so no other writer can slip in between the check and the replace; the
    // new file then stays and the other bytes come back in `found`. Where the file system
    // cannot exchange, the file is compared first and left as it is when it changed.
    ReplaceResult CommitExpecting(const QByteArray &expected);

    // Called with the replaced file's path just before each replace, for tests that write
    // the file at that moment as another program would.
    static void SetBeforeReplace(std::function<void(const QString &)> hook);

private:
    [[nodiscard]] std::optional<QString> Finish();
    [[nodiscard]] std::optional<QString> KeepOwnerAndMode();
    ReplaceResult Exchange(const QByteArray &expected);
    ReplaceResult CompareThenRename(const QByteArray &expected);
    void RemoveTemporary();

    QString m_path;      // the file replaced: the one a link names
    QString m_temporary; // the new file until it is renamed
    int m_descriptor = -1;
    ReplacedMode m_replacedMode = ReplacedMode::KeepOld;
    bool m_existed = false;
    unsigned m_mode = 0;
    unsigned m_owner = 0;
    unsigned m_group = 0;
};
