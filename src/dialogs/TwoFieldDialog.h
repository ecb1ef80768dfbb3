#pragma once

#include "dialogs/EditingDialog.h"
#include "dialogs/PresetText.h"

class PasswordStrengthMeter;
class QLabel;
class QLineEdit;

// Asks for a name and a second text (a description or a value).
class TwoFieldDialog : public EditingDialog
{
    Q_OBJECT
public:
    static constexpr int kFieldLimit = 256;

    // How the second text is edited: on one line; on several lines (a note, or any text
    // with a line break); masked, as a password while values are hidden, with the field's
    // show action to reveal it.
    enum class SecondField { Line, Lines, Secret };

    TwoFieldDialog(QWidget *owner, GeneratorSettings &settings);
    void SetFirstLabel(const QString &label);
    void SetSecondLabel(const QString &label);
    void SetFirstText(const QString &text);
    void SetSecondText(const QString &text);
    void SetSecondField(SecondField kind) { m_secondKind = kind; }
    // Shows a strength meter under the second field while the first holds `name`: the
    // value is a password then.
    void SetStrengthShownFor(const QString &name) { m_strengthName = name; }
    const QString &FirstText() const { return m_firstText; }
    const QString &SecondText() const { return m_secondText; }

protected:
    bool AcceptFields() override;
    void Initialize() override;
    // The field that has (or last had) the keyboard focus.
    QWidget *EditTarget() const override;

private:
    // Puts the field the second text needs in place of the one-line field.
    void PrepareSecondField();
    // Puts the strength meter under the second field, when one was asked for.
    void PrepareMeter();

    QLabel *m_firstLabel;   // objectName "firstLabel"
    QLabel *m_secondLabel;  // objectName "secondLabel"
    QLineEdit *m_firstEdit; // objectName "firstText"
    QWidget *m_secondEdit;  // objectName "secondText": a QLineEdit or a MultiLineField
    QString m_firstText;
    QString m_secondText;
    SecondField m_secondKind = SecondField::Line;
    QString m_strengthName;
    PasswordStrengthMeter *m_meter = nullptr; // objectName "strengthMeter"
    PresetText m_firstPreset;
    PresetText m_secondPreset;
};
