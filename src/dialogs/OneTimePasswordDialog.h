#pragma once

#include "dialogs/ModalDialog.h"
#include "onetime/OneTimePassword.h"

class QLineEdit;
class QSpinBox;

// Asks for a card's one-time password: an otpauth:// URI as a site gives it (often behind
// its QR code), or the base32 secret with the digits and period the site names. OK keeps
// the dialog open, with the reason, while the text is no usable one-time password.
class OneTimePasswordDialog : public ModalDialog
{
    Q_OBJECT
public:
    OneTimePasswordDialog(QWidget *owner, const QString &cardName);

    // The one-time password entered; the label of one made from a secret is the card's name.
    const OneTimePassword &Password() const { return m_password; }

protected:
    bool AcceptFields() override;

private:
    QString m_cardName;
    QLineEdit *m_secretEdit; // objectName "secretText", masked
    QSpinBox *m_digitsBox;   // objectName "digits"
    QSpinBox *m_periodBox;   // objectName "period"
    OneTimePassword m_password;
};
