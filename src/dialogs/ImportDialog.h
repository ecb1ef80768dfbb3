#pragma once

#include "dialogs/ModalDialog.h"
#include "interop/ForeignFormats.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Where an import's cards go.
enum class ImportTarget { NewSafe, OpenSafe };

// What the user chose in the Import dialog.
struct ImportChoice
{
    QString path;
    ForeignFormat format = ForeignFormat::Kdbx;
    QString password;    // of a KeePass database
    QString keyFilePath; // of a KeePass database; empty without one
    ImportTarget target = ImportTarget::NewSafe;
};

// Asks for another program's file, its format (found from the file's content when it is
// chosen, and changeable), the password and key file of a KeePass database, and whether
// the cards go into a new safe or into the open one.
class ImportDialog : public ModalDialog
{
    Q_OBJECT
public:
    explicit ImportDialog(QWidget *owner);

    // Whether "into the open safe" may be chosen: only while a safe is open.
    void SetOpenSafeAllowed(bool allowed);
    // Fills the dialog with an earlier choice, as after a wrong password.
    void SetChoice(const ImportChoice &choice);
    const ImportChoice &Choice() const { return m_choice; }

protected:
    bool AcceptFields() override;

private:
    void ChooseFile();
    void ChooseKeyFile();
    // Takes the format the file's content shows, when it shows one.
    void DetectFormat();
    ForeignFormat ChosenFormat() const;
    void FollowFormat();

    QLineEdit *m_fileEdit;     // objectName "importFile"
    QComboBox *m_formatBox;    // objectName "importFormat"
    QLineEdit *m_passwordEdit; // objectName "importPassword"
    QLineEdit *m_keyFileEdit;  // objectName "importKeyFile"
    QPushButton *m_browseKeyFile;
    QRadioButton *m_newSafeButton;  // objectName "importIntoNewSafe"
    QRadioButton *m_openSafeButton; // objectName "importIntoOpenSafe"
    QButtonGroup *m_targets;
    ImportChoice m_choice;
};
