#include "dialogs/OpenSafeDialog.h"

#include "resources/Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

OpenSafeDialog::OpenSafeDialog(QWidget *owner)
    : ModalDialog(owner)
    , m_pathLabel(new QLabel(this))
    , m_passwordEdit(new QLineEdit(this))
{
    setWindowTitle(Texts::kOpenSafeCaption);
    auto *safeLabel = new QLabel(Texts::kSafeLabel, this);
    safeLabel->setObjectName(QStringLiteral("safeLabel"));
    m_pathLabel->setObjectName(QStringLiteral("safePath"));
    // Two lines for the path: it wraps where it can and is clipped where it does not fit,
    // rather than widening the dialog past its owner.
    m_pathLabel->setWordWrap(true);
    m_pathLabel->setTextFormat(Qt::PlainText);
    m_pathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_pathLabel->setFixedHeight(2 * m_pathLabel->fontMetrics().lineSpacing());
    auto *passwordLabel = new QLabel(Texts::kPasswordLabel, this);
    passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    m_passwordEdit->setObjectName(QStringLiteral("password"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setMaxLength(kPasswordLimit);
    WatchInputPanel(m_passwordEdit);

    Body()->addWidget(safeLabel);
    Body()->addWidget(m_pathLabel);
    Body()->addWidget(passwordLabel);
    Body()->addWidget(m_passwordEdit);
    AddOkCancelButtons();
}

void OpenSafeDialog::SetSafePath(const QString &path)
{
    m_pathLabel->setText(path);
    m_pathLabel->setToolTip(path);
}

void OpenSafeDialog::Initialize()
{
    ShowInputPanel();
}

bool OpenSafeDialog::AcceptFields()
{
    m_password = m_passwordEdit->text();
    HideInputPanel();
    return true;
}
