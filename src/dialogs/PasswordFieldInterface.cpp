/*
 * Translates accessibility calls into calls on the QLineEdit behind it and keeps no copy of the
 * field's text, cursor or selection. Reading goes through displayText(), so text, counts and
 * character positions agree with what is on screen, masked or revealed. Changes go through the
 * field's own cursor, selection and editing methods, and therefore move the cursor or selection
 * the user sees. Clients reach the text and editing halves through interface_cast.
 */
#include "dialogs/PasswordFieldInterface.h"

#include <QLineEdit>

PasswordFieldInterface::PasswordFieldInterface(QLineEdit *field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{}

// The cast holds because the constructor accepts nothing but a QLineEdit.
QLineEdit *PasswordFieldInterface::Field() const
{
    return static_cast<QLineEdit *>(widget());
}

QString PasswordFieldInterface::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return Field()->displayText();
    return QAccessibleWidget::text(kind);
}

// Replaces the whole content; a request to set another kind of text, such as the name, is ignored.
void PasswordFieldInterface::setText(QAccessible::Text kind, const QString &text)
{
    if (kind == QAccessible::Value)
        Field()->setText(text);
}

QAccessible::State PasswordFieldInterface::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Field()->isReadOnly();
    state.readOnly = Field()->isReadOnly();
    // Read from the echo mode at every call, since the same interface stays in use when the field
    // is revealed or masked again.
    state.passwordEdit = Field()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

// The casts matter: with several base classes, each base sits at its own address inside the
// object. The caller turns the void pointer straight back into the interface it asked for, so a
// plain `this` would point at the wrong part.
void *PasswordFieldInterface::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void PasswordFieldInterface::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, numbered 0; any other index, or no selection, reports
    // 0 and 0. The end is exclusive: three characters selected from offset 2 give 2 and 5.
    if (selectionIndex != 0 || !Field()->hasSelectedText())
        return;
    *startOffset = Field()->selectionStart();
    *endOffset = *startOffset + Field()->selectionLength();
}

int PasswordFieldInterface::selectionCount() const
{
    return Field()->hasSelectedText() ? 1 : 0;
}

// The field takes a start and a length, so offsets 2 and 5 become start 2, length 3. An existing
// selection is replaced, as the field cannot hold a second one.
void PasswordFieldInterface::addSelection(int startOffset, int endOffset)
{
    Field()->setSelection(startOffset, endOffset - startOffset);
}

void PasswordFieldInterface::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        Field()->deselect();
}

void PasswordFieldInterface::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        Field()->setSelection(startOffset, endOffset - startOffset);
}

int PasswordFieldInterface::cursorPosition() const
{
    return Field()->cursorPosition();
}

void PasswordFieldInterface::setCursorPosition(int position)
{
    Field()->setCursorPosition(position);
}

QString PasswordFieldInterface::text(int startOffset, int endOffset) const
{
    // Without this check a negative length would reach mid(), which takes it as "up to the end":
    // offsets 3 and 2 would return everything from 3 on. An end beyond the text needs no check, as
    // mid() stops at the last character.
    if (startOffset > endOffset)
        return {};
    return Field()->displayText().mid(startOffset, endOffset - startOffset);
}

int PasswordFieldInterface::characterCount() const
{
    return static_cast<int>(Field()->displayText().size());
}

QRect PasswordFieldInterface::characterRect(int offset) const
{
    // Where the field draws the character: after the ones before it, from the text's start.
    const QLineEdit *field = Field();
    const QString shown = field->displayText();
    // The offset just behind the last character is a valid cursor position but has no character,
    // so it gets an empty rectangle too.
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics = field->fontMetrics();
    const QRect inside = field->contentsRect().marginsRemoved(field->textMargins());
    // The left edge is the width of the shown characters in front: at offset 3, with dots 8 pixels
    // wide, that is 24 pixels from the inner edge.
    const int left = metrics.horizontalAdvance(shown.left(offset));
    const QRect local(inside.left() + left, inside.top(),
                      metrics.horizontalAdvance(shown.at(offset)), inside.height());
    // Accessibility rectangles are in screen coordinates, so the corner is mapped from the field
    // while the size stays as it is.
    return QRect(field->mapToGlobal(local.topLeft()), local.size());
}

int PasswordFieldInterface::offsetAtPoint(const QPoint &point) const
{
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
}

// Moving the cursor to the end of the range makes the field scroll there; the cursor stays at that
// place afterwards.
void PasswordFieldInterface::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(startIndex);
    Field()->setCursorPosition(endIndex);
}

// No formatting is reported, so the whole text counts as a single run from 0 to its length,
// whatever the offset.
QString PasswordFieldInterface::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void PasswordFieldInterface::deleteText(int startOffset, int endOffset)
{
    Field()->setSelection(startOffset, endOffset - startOffset);
    Field()->del();
}

// Placing the cursor first also drops any selection, which insert() would otherwise replace.
void PasswordFieldInterface::insertText(int offset, const QString &text)
{
    Field()->setCursorPosition(offset);
    Field()->insert(text);
}

// insert() overwrites the selected range, so removal and insertion happen in one call. With equal
// offsets nothing is selected and the text is simply inserted there.
void PasswordFieldInterface::replaceText(int startOffset, int endOffset, const QString &text)
{
    Field()->setSelection(startOffset, endOffset - startOffset);
    Field()->insert(text);
}
