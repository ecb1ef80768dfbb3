#pragma once

#include "dialogs/ModalDialog.h"
#include "interop/ForeignFormats.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// What the user chose in the Export dialog.
struct ExportChoice
{
    QString path;
    ForeignFormat format = ForeignFormat::Kdbx;
    QString password; // of a KeePass database
};

// Asks for the format of an export of the open safe, the file to write and, for a KeePass
// database, its password twice.
class ExportDialog : public ModalDialog
{
    Q_OBJECT
public:
    explicit ExportDialog(QWidget *owner);

    // The file offered first: the safe's own name with the format's suffix.
    void SetSafePath(const QString &safePath);
    const ExportChoice &Choice() const { return m_choice; }

protected:
    bool AcceptFields() override;

private:
    void ChooseFile();
    ForeignFormat ChosenFormat() const;
    void FollowFormat();

    QLineEdit *m_fileEdit;     // objectName "exportFile"
    QComboBox *m_formatBox;    // objectName "exportFormat"
    QLineEdit *m_passwordEdit; // objectName "exportPassword"
    QLineEdit *m_repeatEdit;   // objectName "exportRepeatPassword"
    QString m_safePath;
    ExportChoice m_choice;
};
