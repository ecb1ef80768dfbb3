#pragma once

#include <QString>

class QWidget;

// Whether a safe can store a field's text exactly, by the rule the command-line tool
// follows. When it cannot (a control character other than tab and line ends, U+FFFE, a
// lone surrogate), the user is told which character stands where, the field gets the
// focus with that character selected, and the dialog stays open: nothing typed or pasted
// is ever saved as something else.
[[nodiscard]] bool IsStorableField(QWidget *dialog, QWidget *field, const QString &label);
