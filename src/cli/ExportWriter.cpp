/*
 * Gathers an export as UTF-8 and sends it in pieces to standard output or, given a path, to a
 * FileReplacer. Append turns text into bytes for AppendUtf8, which holds them in m_pending until
 * Flush and WriteOut pass them on. A failure stays in m_failure and makes later appends return
 * false, and Finish reports it. Finish must come last, as it writes the rest and commits the file.
 */
#include "cli/ExportWriter.h"

#include "cli/CliTexts.h"

#include "storage/FileReplacer.h"

#include <algorithm>
#include <cstdio>

namespace {

// Text is gathered up to about this many bytes before it is written.
constexpr qsizetype kPieceBytes = 64 * 1024;

} // namespace

ExportWriter::ExportWriter(const QString &path)
    : m_path(path)
{
    if (m_path.isEmpty())
        return;
    m_replacer = std::make_unique<FileReplacer>(m_path, ReplacedMode::OwnerOnly);
    m_failure = m_replacer->Open();
}

ExportWriter::~ExportWriter() = default;

bool ExportWriter::Append(const QString &text)
{
    WipedBytes utf8(text.toUtf8());
    return AppendUtf8(utf8.Bytes());
}

bool ExportWriter::AppendUtf8(QByteArrayView utf8)
{
    if (m_failure)
        return false;
    // With 65,000 bytes held, 500 more stay below 65,536 and are kept. With 600 more the held
    // bytes are flushed first, which keeps the order, and the new ones go straight out.
    if (m_pending.Bytes().size() + utf8.size() < kPieceBytes) {
        m_pending.Bytes().append(utf8);
        return true;
    }
    return Flush() && WriteOut(utf8);
}

CliStatus ExportWriter::Finish()
{
    if (m_failure || !Flush())
        return Failure();
    if (m_replacer)
        m_failure = m_replacer->Commit();
    else if (std::fflush(stdout) != 0)
        m_failure = QString();
    return m_failure ? Failure() : CliStatus::Success();
}

bool ExportWriter::Flush()
{
    QByteArray &bytes = m_pending.Bytes();
    const bool written = WriteOut(bytes);
    // The piece is wiped in place, so that its memory serves the next one.
    std::fill(bytes.begin(), bytes.end(), '\0');
    bytes.resize(0);
    return written;
}

bool ExportWriter::WriteOut(QByteArrayView bytes)
{
    if (bytes.isEmpty()) // an empty view may have no data pointer to hand on
        return !m_failure;
    if (m_replacer)
        m_failure = m_replacer->Write(bytes.constData(), bytes.size());
    else if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout)
             != size_t(bytes.size()))
        m_failure = QString();
    // Asks whether a reason is held, not what it says: an empty one still means failure.
    return !m_failure;
}

CliStatus ExportWriter::Failure() const
{
    if (!m_replacer)
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotWriteOutput);
    const QString reason = m_failure.value_or(QString());
    return CliStatus::Failure(ExitCode::CannotWrite,
                              reason.isEmpty() ? CliTexts::kCannotWriteNoReason.arg(m_path)
                                               : CliTexts::kCannotWrite.arg(m_path, reason));
}
