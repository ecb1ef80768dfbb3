/*
 * Turns a few keys pressed in a one-line edit into signals and leaves acting on them to the
 * connected code, while other keys edit the text as usual.
 */
#include "views/SearchField.h"

#include "resources/Texts.h"

#include <QKeyEvent>

SearchField::SearchField(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchField"));
    setAccessibleName(Texts::kSearchFieldName);
    setPlaceholderText(Texts::kSearchFieldHint);
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, this, &SearchField::SearchChanged);
}

bool SearchField::event(QEvent *event)
{
    // Qt sends this event before it tries shortcuts; accepting it makes the key arrive as an
    // ordinary press in keyPressEvent() instead.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down
            || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SearchField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Clearing first sends SearchChanged with the empty text before Left; a field already
        // empty sends Left alone.
        clear();
        emit Left();
        return;
    case Qt::Key_Down:
        emit NextHitRequested();
        return;
    case Qt::Key_Up:
        emit PreviousHitRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit GoToHitRequested();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void SearchField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit Entered();
}
