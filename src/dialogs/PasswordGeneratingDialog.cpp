/*
 * Fills one editable field with generated or processed passwords until the user accepts its
 * content. Initialize generates the first password, and the Generate and Process buttons overwrite
 * the field from then on. The strength meter follows the field's text, while the entropy line is
 * worked out from the settings and refreshed by Generate alone. AcceptFields copies the field into
 * m_password, which is empty before that.
 */
#include "dialogs/PasswordGeneratingDialog.h"

#include "dialogs/PasswordStrengthMeter.h"
#include "generator/PasswordGenerator.h"
#include "resources/HealthTexts.h"
#include "resources/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordGeneratingDialog::PasswordGeneratingDialog(QWidget *owner, GeneratorSettings &settings)
    : EditingDialog(owner, settings, Bar::EditWithPassword)
    , m_edit(new QLineEdit(this))
    , m_entropy(new QLabel(this))
{
    setWindowTitle(Texts::kPasswordGeneratingCaption);
    auto *label = new QLabel(Texts::kGeneratedPasswordLabel, this);
    label->setObjectName(QStringLiteral("label"));
    m_edit->setObjectName(QStringLiteral("generatedPassword"));
    m_edit->setMaxLength(kFieldLimit);
    NameField(label, m_edit);
    WatchInputPanel(m_edit);
    Body()->addWidget(label);
    Body()->addWidget(m_edit);
    auto *meter = new PasswordStrengthMeter(this);
    meter->Follow(m_edit);
    Body()->addWidget(meter);
    m_entropy->setObjectName(QStringLiteral("entropy"));
    m_entropy->setTextFormat(Qt::PlainText);
    m_entropy->setWordWrap(true);
    Body()->addWidget(m_entropy);

    auto *row = new QHBoxLayout;
    QPushButton *generate = AddButton(Texts::kGenerateButton, QStringLiteral("generate"), row);
    // Enter makes another password instead of closing the dialog.
    generate->setDefault(true);
    connect(generate, &QPushButton::clicked, this, &PasswordGeneratingDialog::Generate);
    QPushButton *process = AddButton(Texts::kProcessButton, QStringLiteral("process"), row);
    connect(process, &QPushButton::clicked, this, &PasswordGeneratingDialog::Process);
    Footer()->addLayout(row);

    // The desktop stand-in for the OK button in the caption, which closes the dialog.
    auto *closeRow = new QHBoxLayout;
    QPushButton *ok = AddButton(Texts::kOkButton, QStringLiteral("ok"), closeRow);
    // An auto-default button takes over the default role when it gets the focus; switched off, OK
    // leaves that role with Generate.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ModalDialog::accept);
    Footer()->addLayout(closeRow);
}

void PasswordGeneratingDialog::Initialize()
{
    ShowInputPanel();
    Generate();
}

bool PasswordGeneratingDialog::AcceptFields()
{
    m_password = m_edit->text();
    HideInputPanel();
    return true;
}

QWidget *PasswordGeneratingDialog::EditTarget() const
{
    return m_edit;
}

// Reads the settings anew at each call and replaces whatever the field holds, typed text included.
void PasswordGeneratingDialog::Generate()
{
    m_edit->setText(GeneratePassword(Settings()));
    // After Options the settings may differ: the line follows what the next password gets.
    ShowEntropy();
}

// Rates the settings, not the text in the field, so typing or Process leaves the line unchanged.
void PasswordGeneratingDialog::ShowEntropy()
{
    const double bits = GeneratedBits(Settings());
    QString text = Texts::kEstimatedEntropy.arg(qRound(bits));
    // Compares the unrounded value: 63.6 bits are displayed as 64 and still get the hint.
    if (bits < kFewBits)
        text += Texts::kFewBitsHint;
    m_entropy->setText(text);
}

// Works on the field's present text, so a second press processes the result of the first.
void PasswordGeneratingDialog::Process()
{
    m_edit->setText(ProcessPassword(m_edit->text()));
}
