#pragma once

#include "dialogs/EditingDialog.h"
#include "dialogs/PresetText.h"

class QLabel;

// Asks for a name and a second text (a description or a value).
class TwoFieldDialog : public EditingDialog
{
    Q_OBJECT
public:
    static constexpr int kFieldLimit = 256;

    TwoFieldDialog(QWidget *owner, GeneratorSettings &settings);
    void SetFirstLabel(const QString &label);
    void SetSecondLabel(const QString &label);
    void SetFirstText(const QString &text);
    void SetSecondText(const QString &text);
    const QString &FirstText() const { return m_firstText; }
    const QString &SecondText() const { return m_secondText; }

protected:
    bool AcceptFields() override;
    void Initialize() override;
    // The field that has (or last had) the keyboard focus.
    QLineEdit *EditTarget() const override;

private:
    QLabel *m_firstLabel;    // objectName "firstLabel"
    QLabel *m_secondLabel;   // objectName "secondLabel"
    QLineEdit *m_firstEdit;  // objectName "firstText"
    QLineEdit *m_secondEdit; // objectName "secondText"
    QString m_firstText;
    QString m_secondText;
    PresetText m_firstPreset;
    PresetText m_secondPreset;
};
