#pragma once

#include <QLineEdit>

// The toolbar's search field. Typing narrows the tree; Down and Up walk through the cards
// found, Enter goes to the tree at the card found, Esc empties the field and leaves it.
class SearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchField(QWidget *parent = nullptr);

Q_SIGNALS:
    // The text changed (typed, pasted, cleared): the tree shows what it finds.
    void SearchChanged(const QString &text);
    void NextHitRequested();
    void PreviousHitRequested();
    void GoToHitRequested();
    // Esc: the search is over and the focus goes back to the tree.
    void Left();
    // The field took the focus: typing may follow.
    void Entered();

protected:
    // Esc, Up, Down and Enter belong to the field while it has the focus, before the
    // window's keys (Enter edits the current card there).
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
