#pragma once

#include "cli/CliStatus.h"

#include <QByteArray>

#include <string_view>

// Standard output written in pieces of about 64 KiB as they are made, so that a long
// listing or document is never held whole. Each piece is wiped once written (what is
// printed may be a secret). The first failed write ends the output; Finish tells it.
class OutputPieces
{
public:
    OutputPieces() = default;
    ~OutputPieces();
    OutputPieces(const OutputPieces &) = delete;
    OutputPieces &operator=(const OutputPieces &) = delete;

    void Append(std::string_view bytes);
    void Append(char byte) { Append(std::string_view(&byte, 1)); }
    // Whether every write so far went through: a walk can stop at the first that did not.
    bool Ok() const { return !m_failed; }
    // Writes what is left; "cannot write to standard output" when any write failed.
    [[nodiscard]] CliStatus Finish();

private:
    void Flush();

    QByteArray m_piece;
    bool m_failed = false;
};
