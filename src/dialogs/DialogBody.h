#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The controls of a dialog in a frameless scroll area. On a screen with room it asks for
// exactly what its controls ask for, so the dialog looks as it would without it; on a
// screen too small for them it asks for no more than the room it is given and scrolls.
class DialogBody : public QScrollArea
{
    Q_OBJECT
public:
    explicit DialogBody(QWidget *parent);

    // The column the controls go into.
    QVBoxLayout *Column() const { return m_column; }
    // The most the body may take on screen; an invalid size for no bound.
    void SetRoom(const QSize &room);
    // Shows the controls the column took over from the dialog at once, as the column itself
    // would only once the event loop runs, so their sizes count when the dialog is sized.
    void ShowControls();
    // Whether the column takes the height to spare, rather than the space below it.
    void SetColumnGrows(bool grows);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A wrapping label among the controls makes the body's height follow its width.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    // What the controls need at the least and at best, with the scroll bars they then need.
    QSize WithScrollBars(QSize wanted) const;

    QWidget *m_content;
    QVBoxLayout *m_column;
    QSize m_room;
};
