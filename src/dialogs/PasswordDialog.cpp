/*
 * Collects a new password and a storage format, and lets them out only once the input has passed
 * its checks. The constructor builds two masked fields, a strength meter and a format check box;
 * SetFormat then presets the box. AcceptFields compares the entries, puts the password through
 * ConfirmStrength, and only after both succeed copies the result into m_password and m_format,
 * where the caller reads it. Until then Password() stays empty.
 */
#include "dialogs/PasswordDialog.h"

#include "dialogs/MessageBox.h"
#include "dialogs/PasswordStrengthMeter.h"
#include "dialogs/RevealAction.h"
#include "resources/Texts.h"
#include "security/PasswordStrength.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Both entries come from here, so they share one limit. QLineEdit cuts longer input: a
// 40-character paste into each field leaves the same first 32 characters in both, and they still
// match.
QLineEdit *MakePasswordField(QWidget *parent, const QString &name, int limit)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(limit);
    new RevealAction(edit);
    return edit;
}

} // namespace

// Tab moves through the fields in the order they are created here: first entry, repeat, then the
// strong box. Reordering the initializers alone would not change it, since members are built in
// the order the class declares them.
PasswordDialog::PasswordDialog(QWidget *owner)
    : ModalDialog(owner)
    , m_firstEdit(MakePasswordField(this, QStringLiteral("password"), kPasswordLimit))
    , m_secondEdit(MakePasswordField(this, QStringLiteral("repeatPassword"), kPasswordLimit))
    , m_strongBox(new QCheckBox(Texts::kStrongEncryption, this))
    , m_meter(new PasswordStrengthMeter(this))
{
    m_strongBox->setObjectName(QStringLiteral("strongEncryption"));
    m_strongBox->setAccessibleName(Texts::kStrongEncryption);
    setWindowTitle(Texts::kPasswordCaption);
    auto *firstLabel = new QLabel(Texts::kEnterPasswordLabel, this);
    firstLabel->setObjectName(QStringLiteral("passwordLabel"));
    auto *secondLabel = new QLabel(Texts::kReenterPasswordLabel, this);
    secondLabel->setObjectName(QStringLiteral("repeatPasswordLabel"));
    auto *warning = new QLabel(Texts::kForgottenPassword, this);
    warning->setObjectName(QStringLiteral("forgottenPassword"));
    warning->setAlignment(Qt::AlignCenter);
    warning->setTextFormat(Qt::PlainText);
    NameField(firstLabel, m_firstEdit);
    NameField(secondLabel, m_secondEdit);
    WatchInputPanel(m_firstEdit);
    WatchInputPanel(m_secondEdit);

    Body()->addWidget(firstLabel);
    Body()->addWidget(m_firstEdit);
    m_meter->Follow(m_firstEdit);
    Body()->addWidget(m_meter);
    Body()->addWidget(secondLabel);
    Body()->addWidget(m_secondEdit);
    Body()->addWidget(m_strongBox);
    AddOkCancelButtons();
    Body()->addWidget(warning);
}

// Sets the member as well as the box, so Format() already answers before OK. Later clicks on the
// box reach m_format only through AcceptFields, so a cancelled dialog still reports the format
// given here.
void PasswordDialog::SetFormat(SafeFormat format)
{
    m_format = format;
    m_strongBox->setChecked(format == SafeFormat::Strong);
}

void PasswordDialog::Initialize()
{
    ShowInputPanel();
}

bool PasswordDialog::AcceptFields()
{
    const QString first = m_firstEdit->text();
    // Equality is checked first, so the strength question is asked about a password that was typed
    // the same way twice. Both fields are emptied because nothing tells which of the two holds the
    // slip.
    if (first != m_secondEdit->text()) {
        MessageBox::Error(this, Texts::kPasswordsNotIdentical);
        m_firstEdit->clear();
        m_secondEdit->clear();
        // Both are typed again, from the first.
        m_firstEdit->setFocus();
        return false;
    }
    // A refusal keeps both entries and selects the first, so typing replaces it. The repeat must
    // then be changed too, or the next OK stops at the comparison.
    if (!ConfirmStrength(first)) {
        m_firstEdit->setFocus();
        m_firstEdit->selectAll();
        return false;
    }
    m_password = first;
    m_format = m_strongBox->isChecked() ? SafeFormat::Strong : SafeFormat::Legacy;
    HideInputPanel();
    return true;
}

bool PasswordDialog::ConfirmStrength(const QString &password)
{
    // Two untouched fields are equal and so get this far; they have a question of their own and
    // skip the estimate. Any answer but Yes counts as a refusal.
    if (password.isEmpty()) {
        return MessageBox::Show(this, Texts::kUseEmptyPassword, MessageBox::Icon::Question,
                                MessageBox::Buttons::YesNo,
                                {Texts::kEmptyPasswordDetails, MessageBox::Answer::No})
               == MessageBox::Answer::Yes;
    }
    const PasswordStrength strength = PasswordStrength::Estimate(password);
    if (!strength.IsWeak())
        return true;
    const QString details = Texts::kWeakPasswordDetails.arg(strength.Word(), strength.GuessTime());
    return MessageBox::Show(this, Texts::kUseWeakPassword, MessageBox::Icon::Question,
                            MessageBox::Buttons::YesNo, {details, MessageBox::Answer::No})
           == MessageBox::Answer::Yes;
}
