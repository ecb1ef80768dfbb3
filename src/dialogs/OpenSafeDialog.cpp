/*
 * Shows the path of a safe and takes its password in a masked field. The typed text reaches
 * Password() only through AcceptFields, which does not judge it, so the caller has to try it on
 * the safe.
 */
#include "dialogs/OpenSafeDialog.h"

#include "dialogs/ElidedLabel.h"
#include "dialogs/RevealAction.h"
#include "resources/Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

OpenSafeDialog::OpenSafeDialog(QWidget *owner)
    : ModalDialog(owner)
    , m_pathLabel(new ElidedLabel(this))
    , m_passwordEdit(new QLineEdit(this))
{
    setWindowTitle(Texts::kOpenSafeCaption);
    auto *safeLabel = new QLabel(Texts::kSafeLabel, this);
    safeLabel->setObjectName(QStringLiteral("safeLabel"));
    m_pathLabel->setObjectName(QStringLiteral("safePath"));
    auto *passwordLabel = new QLabel(Texts::kPasswordLabel, this);
    passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    m_passwordEdit->setObjectName(QStringLiteral("password"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setMaxLength(kPasswordLimit);
    NameField(passwordLabel, m_passwordEdit);
    // The field is the action's parent and deletes it, so no pointer is kept.
    new RevealAction(m_passwordEdit);
    WatchInputPanel(m_passwordEdit);

    Body()->addWidget(safeLabel);
    Body()->addWidget(m_pathLabel);
    Body()->addWidget(passwordLabel);
    Body()->addWidget(m_passwordEdit);
    AddOkCancelButtons();
}

void OpenSafeDialog::SetSafePath(const QString &path)
{
    // The label gets the full path and does any shortening itself, so callers pass the path uncut.
    m_pathLabel->SetFullText(path);
}

void OpenSafeDialog::Initialize()
{
    ShowInputPanel();
}

bool OpenSafeDialog::AcceptFields()
{
    // Until this runs, as after Cancel, Password() stays empty.
    m_password = m_passwordEdit->text();
    HideInputPanel();
    return true;
}
