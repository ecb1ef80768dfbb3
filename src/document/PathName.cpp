/*
 * Rewrites text so that control and other hidden characters show as visible escapes. The three
 * public writers share one walk, Escaped, and differ only in the mode and the extra special
 * characters they pass to it. That walk reads UTF-16 units, joins surrogate pairs, and asks
 * IsHiddenCharacter, which goes by Unicode category, what must be escaped.
 */
#include "document/PathName.h"

namespace {

const QChar kEscape = u'\\';

// Which characters a text keeps as they are besides the visible ones.
enum class Kept { Nothing, LineBreaksAndBackslashes };

void AppendNumber(QString &out, char32_t character)
{
    if (character <= 0xFFFF) {
        out += QStringLiteral("\\u")
               + QString::number(character, 16).toUpper().rightJustified(4, u'0');
        return;
    }
    out += QStringLiteral("\\U") + QString::number(character, 16).toUpper().rightJustified(8, u'0');
}

void AppendEscaped(QString &out, char32_t character)
{
    switch (character) {
    case u'\n':
        out += QStringLiteral("\\n");
        return;
    case u'\r':
        out += QStringLiteral("\\r");
        return;
    case u'\t':
        out += QStringLiteral("\\t");
        return;
    default:
        AppendNumber(out, character);
    }
}

// Appends the text's characters to `out`; `special` names the visible characters that get
// a backslash before them, as the backslash itself does.
QString Escaped(const QString &text, Kept kept, QStringView specials)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text.at(index);
        char32_t character = unit.unicode();
        // A complete pair is read as one character and the index moves past its second half. A
        // lone half keeps its own value, falls in the surrogate category and is written by number.
        if (unit.isHighSurrogate() && index + 1 < text.size()
            && text.at(index + 1).isLowSurrogate())
            character = QChar::surrogateToUcs4(unit, text.at(++index));
        const bool keep = kept == Kept::LineBreaksAndBackslashes;
        const bool special = character == u'\\' || (character <= 0xFFFF && specials.contains(unit));
        // Must stand before the test for special characters, which would double a kept backslash.
        if (keep && (character == u'\n' || character == u'\\')) {
            out += unit;
        } else if (special) {
            out.append(kEscape).append(unit);
        } else if (IsHiddenCharacter(character)) {
            AppendEscaped(out, character);
        } else if (character > 0xFFFF) {
            out += QChar::highSurrogate(character);
            out += QChar::lowSurrogate(character);
        } else {
            out += unit;
        }
    }
    return out;
}

} // namespace

bool IsHiddenCharacter(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString VisibleText(const QString &text)
{
    return Escaped(text, Kept::Nothing, {});
}

QString EscapeName(const QString &name)
{
    return Escaped(name, Kept::Nothing, u"/");
}

QString VisibleLines(const QString &text)
{
    return Escaped(text, Kept::LineBreaksAndBackslashes, {});
}
