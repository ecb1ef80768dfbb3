#pragma once

#include "cli/CliStatus.h"

#include "security/SecretMemory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

class FileReplacer;

// The plaintext of an export written as it is made, a piece at a time: to standard output
// when the path is empty, else to that file through a temporary beside it that replaces the
// file only when all of it is written, readable by its owner only. What is held on the way
// is wiped once it is written.
class ExportWriter
{
public:
    explicit ExportWriter(const QString &path);
    ~ExportWriter();
    ExportWriter(const ExportWriter &) = delete;
    ExportWriter &operator=(const ExportWriter &) = delete;

    // Adds text to the export; false once a write has failed (Finish says why).
    [[nodiscard]] bool Append(const QString &text);
    [[nodiscard]] bool AppendUtf8(QByteArrayView utf8);
    // Writes what is left and puts the file in place.
    [[nodiscard]] CliStatus Finish();

private:
    [[nodiscard]] bool Flush();
    [[nodiscard]] bool WriteOut(QByteArrayView bytes);
    [[nodiscard]] CliStatus Failure() const;

    QString m_path;
    std::unique_ptr<FileReplacer> m_replacer;
    WipedBytes m_pending;
    std::optional<QString> m_failure; // the system's reason, empty for standard output
};
