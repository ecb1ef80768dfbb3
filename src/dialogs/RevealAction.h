#pragma once

#include <QAction>

class QLineEdit;

// The show/hide action at the end of a password field: checked, the field shows its text;
// unchecked, it masks it. Its key (Ctrl+H) works while the field has the focus, so the
// keyboard reaches it as well as the mouse.
class RevealAction : public QAction
{
    Q_OBJECT
public:
    // Adds the action to `field`, which starts masked.
    explicit RevealAction(QLineEdit *field);

    static QKeySequence Key();

private:
    void ShowText(bool shown);

    QLineEdit *m_field;
};
