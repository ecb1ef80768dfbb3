/*
 * Bytes gather in one buffer that goes to standard output whenever it reaches 64 KiB, and a last
 * time from Finish; after a failed write, further appends are dropped.
 */
#include "cli/OutputPieces.h"

#include "cli/CliTexts.h"
#include "cli/SafeAccess.h"
#include "security/SecretMemory.h"

#include <algorithm>

namespace {

constexpr qsizetype kPieceSize = 64 * 1024;

} // namespace

OutputPieces::~OutputPieces()
{
    WipeBytes(m_piece);
}

void OutputPieces::Append(std::string_view bytes)
{
    while (!bytes.empty() && !m_failed) {
        // With 65,000 bytes held, room is 536, so a 1,000-byte append is split into 536 and 464.
        const size_t room = size_t(std::max<qsizetype>(kPieceSize - m_piece.size(), 1));
        const size_t taken = std::min(room, bytes.size());
        m_piece.append(bytes.data(), qsizetype(taken));
        bytes.remove_prefix(taken);
        if (m_piece.size() >= kPieceSize)
            Flush();
    }
}

void OutputPieces::Flush()
{
    if (!m_piece.isEmpty() && !WriteOutputUtf8(m_piece).Ok())
        m_failed = true;
    // Wiped before the truncation, since afterwards the size is 0.
    WipeMemory(m_piece.data(), size_t(m_piece.size()));
    m_piece.truncate(0);
}

CliStatus OutputPieces::Finish()
{
    if (!m_failed)
        Flush();
    if (m_failed)
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotWriteOutput);
    return CliStatus::Success();
}
