#pragma once

#include <QSaveFile>
#include <QString>

#include <optional>

// Writes a file through a temporary beside it that replaces the old one only when all of
// it is on disk, so a failed write keeps the previous file whole. A new file is readable
// by its owner only; a replaced one keeps its permissions and, where the system allows,
// its owner and group. After the rename the folder is synced too, so the new name
// survives a crash.
class FileReplacer
{
public:
    explicit FileReplacer(const QString &path);
    ~FileReplacer();
    FileReplacer(const FileReplacer &) = delete;
    FileReplacer &operator=(const FileReplacer &) = delete;

    // Each step gives the system's reason when it fails, and nothing when it succeeds.
    [[nodiscard]] std::optional<QString> Open();
    [[nodiscard]] std::optional<QString> Write(const char *bytes, qint64 count);
    // Syncs, gives the old file's mode and owner to the new one, renames it over the old
    // one and syncs the folder.
    [[nodiscard]] std::optional<QString> Commit();

private:
    // The system's reason for the last failure: Qt's text, or the error number's when Qt
    // had none to give.
    QString Reason(int errorNumber) const;
    [[nodiscard]] std::optional<QString> KeepOwnerAndMode();

    QString m_path;
    QSaveFile m_file;
    bool m_existed = false;
    unsigned m_mode = 0;
    unsigned m_owner = 0;
    unsigned m_group = 0;
};
