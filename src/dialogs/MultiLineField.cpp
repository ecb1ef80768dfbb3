/*
 * Keeps a plain text edit within a character limit by trimming after the fact, since
 * QPlainTextEdit has no maximum length of its own. Every text change and every new limit runs the
 * same trimming step.
 */
#include "dialogs/MultiLineField.h"

#include <QTextCursor>

namespace {

constexpr int kShownLines = 5;

} // namespace

MultiLineField::MultiLineField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineField::KeepWithinLimit);
}

void MultiLineField::SetMaxLength(int length)
{
    m_maxLength = length;
    KeepWithinLimit();
}

QSize MultiLineField::sizeHint() const
{
    const QSize base = QPlainTextEdit::sizeHint();
    const int lines = fontMetrics().lineSpacing() * kShownLines;
    return {base.width(), lines + 2 * frameWidth() + int(document()->documentMargin() * 2)};
}

void MultiLineField::KeepWithinLimit()
{
    // Removing text emits textChanged again, which would re-enter here halfway through a trim.
    if (m_trimming)
        return;
    const int excess = int(toPlainText().size()) - m_maxLength;
    if (excess <= 0)
        return;
    // What was typed or pasted last goes: the characters just before the caret.
    m_trimming = true;
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    // With a limit of 5, pasting XY after the ab of abcde gives an excess of 2 and the caret at 4,
    // so 2 to 4 goes.
    cursor.setPosition(std::max(0, end - excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // With fewer characters before the caret than the excess, the rest comes off the end.
    if (toPlainText().size() > m_maxLength) {
        cursor.movePosition(QTextCursor::End);
        cursor.setPosition(m_maxLength, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    setTextCursor(cursor);
    m_trimming = false;
}
