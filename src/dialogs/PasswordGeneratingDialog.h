#pragma once

#include "dialogs/EditingDialog.h"

class QLineEdit;

// Makes passwords with the generator, turns a typed word into one with Process, and lets
// the user take the result out with Copy.
class PasswordGeneratingDialog : public EditingDialog
{
    Q_OBJECT
public:
    static constexpr int kFieldLimit = 32;

    PasswordGeneratingDialog(QWidget *owner, GeneratorSettings &settings);
    const QString &Password() const { return m_password; }

protected:
    bool AcceptFields() override;
    void Initialize() override;
    QWidget *EditTarget() const override;

private:
    void Generate();
    void Process();

    QLineEdit *m_edit; // objectName "generatedPassword"
    QString m_password;
};
