#pragma once

#include "dialogs/ModalDialog.h"

class ElidedLabel;
class QLineEdit;

// Asks for the password of an existing safe and shows which file it is. It returns what
// was typed; whether the password is right shows when the safe is decoded.
class OpenSafeDialog : public ModalDialog
{
    Q_OBJECT
public:
    static constexpr int kPasswordLimit = 32;

    explicit OpenSafeDialog(QWidget *owner);
    void SetSafePath(const QString &path);
    const QString &Password() const { return m_password; }

protected:
    bool AcceptFields() override;
    void Initialize() override;

private:
    ElidedLabel *m_pathLabel;  // objectName "safePath"
    QLineEdit *m_passwordEdit; // objectName "password"
    QString m_password;
};
