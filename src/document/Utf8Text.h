#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

// Texts of the document read as the UTF-8 it holds, without a UTF-16 copy, giving what the
// QString functions of the same names give for them. A text that is not well-formed UTF-8
// (which QString would read with replacement characters) goes the QString way instead.
namespace Utf8Text {

// Whether the bytes are UTF-8 that QString reads back byte for byte: no overlong form, no
// surrogate, nothing above U+10FFFF, and no byte-order mark.
[[nodiscard]] bool IsWellFormed(std::string_view utf8);

// Appends the text as EscapeName writes it (`name`) or as VisibleText does.
enum class Escape { Visible, Name };
void AppendEscaped(QByteArray &out, std::string_view utf8, Escape escape);
// The same given to `use` in pieces of about 64 KiB, cut between characters, so that a long
// text is never escaped whole; a text that is not well-formed comes in one piece.
void ForEachEscapedPiece(std::string_view utf8, Escape escape,
                         const std::function<void(std::string_view piece)> &use);

// A text searched for in texts of the document, as QString::contains finds it.
class Needle
{
public:
    Needle(const QString &text, Qt::CaseSensitivity letterCase);

    [[nodiscard]] bool FoundIn(std::string_view utf8) const;

private:
    [[nodiscard]] bool FoundFolded(std::string_view utf8) const;

    QString m_text;
    Qt::CaseSensitivity m_case;
    std::string m_utf8;       // the text, or its ASCII letters folded when it is all ASCII
    std::u16string m_folded;  // every letter folded, for a text holding other letters
    bool m_byQString = false; // a text UTF-8 cannot carry byte for byte
    mutable std::string m_asciiBuffer;
    mutable std::u16string m_wideBuffer;
};

} // namespace Utf8Text
