#pragma once

#include <QValidator>

// Refuses typed or pasted text that holds a character a safe cannot store (U+0001,
// U+0007, U+000B, ...), so a field never shows what the saved file would not hold.
class XmlTextValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
};
