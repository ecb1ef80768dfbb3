/*
 * Asks for one line of text under a label that the caller can change. The text set beforehand goes
 * into the field when the dialog first runs, and OK takes it back only once it is non-empty and
 * storable.
 */
#include "dialogs/OneFieldDialog.h"

#include "dialogs/MessageBox.h"
#include "dialogs/StorableField.h"
#include "resources/Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

OneFieldDialog::OneFieldDialog(QWidget *owner, GeneratorSettings &settings)
    : EditingDialog(owner, settings, Bar::EditWithPassword)
    , m_label(new QLabel(Texts::kNameLabel, this))
    , m_edit(new QLineEdit(this))
{
    setWindowTitle(Texts::kEnterValueCaption);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setTextFormat(Qt::PlainText);
    m_edit->setObjectName(QStringLiteral("text"));
    m_edit->setMaxLength(kFieldLimit);
    NameField(m_label, m_edit);
    WatchInputPanel(m_edit);
    Body()->addWidget(m_label);
    Body()->addWidget(m_edit);
    AddOkCancelButtons();
}

void OneFieldDialog::SetLabel(const QString &label)
{
    m_label->setText(label);
    // The accessible name is a copy of the label's text, so it has to be made again for each new
    // label.
    NameField(m_label, m_edit);
}

void OneFieldDialog::SetText(const QString &text)
{
    m_text = text;
}

void OneFieldDialog::Initialize()
{
    // Runs on the first exec() only; a later SetText no longer reaches the field.
    m_preset.Show(m_edit, m_text, kFieldLimit);
}

bool OneFieldDialog::AcceptFields()
{
    if (m_edit->text().isEmpty()) {
        MessageBox::Information(this, Texts::kEnterTheLabel + m_label->text());
        m_edit->setFocus();
        return false;
    }
    if (!IsStorableField(this, m_edit, m_label->text()))
        return false;
    m_text = m_preset.Result(m_edit);
    return true;
}

QWidget *OneFieldDialog::EditTarget() const
{
    return m_edit;
}
