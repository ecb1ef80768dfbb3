#include "dialogs/OptionsDialog.h"

#include "resources/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QCheckBox *MakeClassBox(QWidget *parent, const QString &text, const QString &name, quint32 on)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(on != 0);
    return box;
}

} // namespace

OptionsDialog::OptionsDialog(QWidget *owner, GeneratorSettings &settings)
    : ModalDialog(owner)
    , m_settings(settings)
{
    setWindowTitle(Texts::kOptionsCaption);
    // Settings edited by hand outside the program show as the nearest ones it can store.
    const GeneratorSettings shown = settings.Normalized();

    auto *group = new QGroupBox(Texts::kGeneratingParameters, this);
    group->setObjectName(QStringLiteral("generatingParameters"));
    auto *lengthLabel = new QLabel(Texts::kPasswordLengthLabel, group);
    lengthLabel->setObjectName(QStringLiteral("passwordLengthLabel"));
    m_lengthBox = new QComboBox(group);
    m_lengthBox->setObjectName(QStringLiteral("passwordLength"));
    NameField(lengthLabel, m_lengthBox);
    for (quint32 length = GeneratorSettings::kMinimumLength;
         length <= GeneratorSettings::kMaximumLength; ++length)
        m_lengthBox->addItem(QString::number(length));
    m_lengthBox->setCurrentIndex(int(shown.length - GeneratorSettings::kMinimumLength));
    m_upperBox = MakeClassBox(group, Texts::kUseUpperCase, QStringLiteral("useUpperCase"),
                              shown.useUpperCase);
    m_lowerBox = MakeClassBox(group, Texts::kUseLowerCase, QStringLiteral("useLowerCase"),
                              shown.useLowerCase);
    m_digitsBox
        = MakeClassBox(group, Texts::kUseDigits, QStringLiteral("useDigits"), shown.useDigits);
    for (QCheckBox *box : {m_upperBox, m_lowerBox, m_digitsBox})
        connect(box, &QCheckBox::clicked, this, [this, box] { KeepOneClassChecked(box); });

    auto *column = new QVBoxLayout(group);
    column->addWidget(lengthLabel);
    column->addWidget(m_lengthBox);
    column->addWidget(m_upperBox);
    column->addWidget(m_lowerBox);
    column->addWidget(m_digitsBox);
    Body()->addWidget(group);
    AddOkCancelButtons();
}

void OptionsDialog::KeepOneClassChecked(QCheckBox *clicked)
{
    if (!m_upperBox->isChecked() && !m_lowerBox->isChecked() && !m_digitsBox->isChecked())
        clicked->setChecked(true);
}

bool OptionsDialog::AcceptFields()
{
    m_settings.length = quint32(m_lengthBox->currentIndex()) + GeneratorSettings::kMinimumLength;
    m_settings.useUpperCase = m_upperBox->isChecked() ? 1 : 0;
    m_settings.useLowerCase = m_lowerBox->isChecked() ? 1 : 0;
    m_settings.useDigits = m_digitsBox->isChecked() ? 1 : 0;
    return true;
}
