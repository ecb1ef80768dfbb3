#pragma once

#include "dialogs/ModalDialog.h"

class QLineEdit;

// Asks for a new safe password twice and accepts it only when both entries are equal.
class PasswordDialog : public ModalDialog
{
    Q_OBJECT
public:
    static constexpr int kPasswordLimit = 32;

    explicit PasswordDialog(QWidget *owner);
    const QString &Password() const { return m_password; }

protected:
    bool AcceptFields() override;
    void Initialize() override;

private:
    QLineEdit *m_firstEdit;  // objectName "password"
    QLineEdit *m_secondEdit; // objectName "repeatPassword"
    QString m_password;
};
