#pragma once

#include "dialogs/ModalDialog.h"
#include "storage/SafeFormat.h"

class PasswordStrengthMeter;
class QCheckBox;
class QLineEdit;

// Asks for a new safe password twice and accepts it only when both entries are equal, and
// whether the safe gets strong encryption or stays in the older format. A meter under the
// first field rates the password; an empty or weak one is taken only when the user says so.
class PasswordDialog : public ModalDialog
{
    Q_OBJECT
public:
    static constexpr int kPasswordLimit = 32;

    explicit PasswordDialog(QWidget *owner);
    const QString &Password() const { return m_password; }
    // The format the check box starts with, and the one chosen after OK.
    void SetFormat(SafeFormat format);
    SafeFormat Format() const { return m_format; }

protected:
    bool AcceptFields() override;
    void Initialize() override;

private:
    // Whether the user takes a password that is empty or easily guessed, asked only then.
    bool ConfirmStrength(const QString &password);

    QLineEdit *m_firstEdit;         // objectName "password"
    QLineEdit *m_secondEdit;        // objectName "repeatPassword"
    QCheckBox *m_strongBox;         // objectName "strongEncryption"
    PasswordStrengthMeter *m_meter; // objectName "strengthMeter"
    QString m_password;
    SafeFormat m_format = SafeFormat::Legacy;
};
