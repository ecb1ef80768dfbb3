#pragma once

#include "dialogs/ModalDialog.h"
#include "generator/GeneratorSettings.h"

class QCheckBox;
class QComboBox;

// Edits the generator settings: the length (2 to 30) and the three character classes, of
// which at least one stays checked; given the switch, also whether new safes get strong
// encryption. OK writes straight into the given settings.
class OptionsDialog : public ModalDialog
{
    Q_OBJECT
public:
    OptionsDialog(QWidget *owner, GeneratorSettings &settings);
    OptionsDialog(QWidget *owner, GeneratorSettings &settings, bool &strongNewSafes);

protected:
    bool AcceptFields() override;

private:
    void KeepOneClassChecked(QCheckBox *clicked);

    GeneratorSettings &m_settings;
    QComboBox *m_lengthBox; // objectName "passwordLength"
    QCheckBox *m_upperBox;  // objectName "useUpperCase"
    QCheckBox *m_lowerBox;  // objectName "useLowerCase"
    QCheckBox *m_digitsBox; // objectName "useDigits"
    bool *m_strongNewSafes = nullptr;
    QCheckBox *m_strongBox = nullptr; // objectName "strongNewSafes"
};
