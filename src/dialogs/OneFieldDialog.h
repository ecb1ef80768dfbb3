/*
 * Declares the dialog for one text, whose stored value and displayed value are kept apart so that
 * showing it cannot alter it.
 */
#pragma once

#include "dialogs/EditingDialog.h"

class QLineEdit;
#include "dialogs/PresetText.h"

class QLabel;

// Asks for a single name.
class OneFieldDialog : public EditingDialog
{
    Q_OBJECT
public:
    // The usual limit; a longer preset text raises it for its field.
    static constexpr int kFieldLimit = 256;

    OneFieldDialog(QWidget *owner, GeneratorSettings &settings);
    void SetLabel(const QString &label);
    void SetText(const QString &text);
    const QString &Text() const { return m_text; }

protected:
    bool AcceptFields() override;
    void Initialize() override;
    QWidget *EditTarget() const override;

private:
    QLabel *m_label;   // objectName "label"
    QLineEdit *m_edit; // objectName "text"
    // What SetText gave, until a successful AcceptFields replaces it.
    QString m_text;
    PresetText m_preset;
};
