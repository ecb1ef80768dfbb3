#pragma once

#include "dialogs/ModalDialog.h"
#include "generator/GeneratorSettings.h"

class GeneratorChoices;
class HealthOptions;
class QCheckBox;
class QComboBox;
class QSpinBox;

// Edits the generator settings: the length (2 to 128) and the three character classes, of
// which at least one stays checked, then symbols, look-alikes, one of each kind and
// passphrases; given the switch, also whether new safes get strong encryption. OK writes
// straight into the given settings.
class OptionsDialog : public ModalDialog
{
    Q_OBJECT
public:
    OptionsDialog(QWidget *owner, GeneratorSettings &settings);
    // The main window's Options also edit whether new safes get strong encryption and the
    // minutes without input after which the window locks the safe (0 for never, up to
    // `mostMinutes`).
    OptionsDialog(QWidget *owner, GeneratorSettings &settings, bool &strongNewSafes,
                  quint32 &lockMinutes, quint32 mostMinutes);

    // The keyring's group: whether the open safe serves the desktop's keyring, whether other
    // programs' changes are saved at once, the category, and a line telling who serves it.
    void AddKeyringGroup(bool &enabled, bool &saveAtOnce, QString &category, const QString &status);

    // The password health group: whether the window keeps a card's old password when its
    // password is edited, and the breached passwords list the report uses.
    void AddHealthGroup(bool &keepOldPasswords, QString &breachList);

protected:
    bool AcceptFields() override;
    void Initialize() override;

private:
    void KeepOneClassChecked(QCheckBox *clicked);
    void AddToSide(QWidget *widget);

    GeneratorSettings &m_settings;
    QComboBox *m_lengthBox; // objectName "passwordLength"
    QCheckBox *m_upperBox;  // objectName "useUpperCase"
    QCheckBox *m_lowerBox;  // objectName "useLowerCase"
    QCheckBox *m_digitsBox; // objectName "useDigits"
    GeneratorChoices *m_choices = nullptr;
    HealthOptions *m_health = nullptr;
    class QBoxLayout *m_columns = nullptr;
    class QVBoxLayout *m_side = nullptr;
    void AddNewSafesGroup(bool &strongNewSafes);
    void AddLockBox(quint32 &lockMinutes, quint32 mostMinutes);

    bool *m_strongNewSafes = nullptr;
    QCheckBox *m_strongBox = nullptr; // objectName "strongNewSafes"
    quint32 *m_lockMinutes = nullptr;
    bool *m_keyringEnabled = nullptr;
    bool *m_keyringSaveAtOnce = nullptr;
    QString *m_keyringCategory = nullptr;
    QCheckBox *m_keyringBox = nullptr;         // objectName "keyringEnabled"
    QCheckBox *m_saveAtOnceBox = nullptr;      // objectName "keyringSaveAtOnce"
    class QLineEdit *m_categoryEdit = nullptr; // objectName "keyringCategory"
    QSpinBox *m_lockBox = nullptr;             // objectName "lockMinutes"
};
