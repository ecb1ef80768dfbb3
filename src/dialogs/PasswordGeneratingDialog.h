#pragma once

#include "dialogs/EditingDialog.h"

class QLabel;
class QLineEdit;

// Makes passwords with the generator, turns a typed word into one with Process, and lets
// the user take the result out with Copy. Under the result, the strength meter and the
// entropy the generator's settings give, with a hint when that is little.
class PasswordGeneratingDialog : public EditingDialog
{
    Q_OBJECT
public:
    // Room for the longest password and the longest passphrase the generator makes, and no
    // more than a value field of a card takes.
    static constexpr int kFieldLimit = 256;
    // Below this many bits an offline guesser with the safe file gets there in time.
    static constexpr double kFewBits = 64;

    PasswordGeneratingDialog(QWidget *owner, GeneratorSettings &settings);
    const QString &Password() const { return m_password; }

protected:
    bool AcceptFields() override;
    void Initialize() override;
    QWidget *EditTarget() const override;

private:
    void Generate();
    void Process();

    void ShowEntropy();

    QLineEdit *m_edit; // objectName "generatedPassword"
    QLabel *m_entropy; // objectName "entropy"
    QString m_password;
};
