#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What a screen reader reads of a drop-down list box that a label names: the label's text
// as its name and the chosen entry as its value. Qt's own interface gives the chosen entry
// as the name too, so the generator's length box would be read as "8", not by its label.
class ComboBoxInterface : public QAccessibleWidget
{
public:
    explicit ComboBoxInterface(QComboBox *box);

    // From then on, every named box that is not editable reads through this interface.
    // Once for the program; a second call changes nothing.
    static void Install();

    QString text(QAccessible::Text text) const override;
    QAccessible::State state() const override;
    // The list of entries that drops down, as Qt's own interface gives it.
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QComboBox *Box() const;
};
