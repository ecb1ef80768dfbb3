/*
 * Collects a search text and a starting point, and hands them over only once they are accepted.
 * AcceptFields copies the widgets into m_text and m_startFromFirst, which the accessors return;
 * until it succeeds, those hold an empty text and false.
 */
#include "dialogs/FindDialog.h"

#include "dialogs/MessageBox.h"
#include "resources/Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget *owner, GeneratorSettings &settings)
    : EditingDialog(owner, settings, Bar::Edit)
    , m_edit(new QLineEdit(this))
    , m_fromCurrent(new QRadioButton(Texts::kStartFromCurrent, this))
    , m_fromFirst(new QRadioButton(Texts::kStartFromFirst, this))
{
    setWindowTitle(Texts::kFindCaption);
    auto *label = new QLabel(Texts::kTextLabel, this);
    label->setObjectName(QStringLiteral("label"));
    m_edit->setObjectName(QStringLiteral("searchText"));
    NameField(label, m_edit);
    m_fromCurrent->setObjectName(QStringLiteral("startFromCurrent"));
    m_fromFirst->setObjectName(QStringLiteral("startFromFirst"));
    // Radio buttons under one parent exclude each other, so checking one unchecks the other and
    // AcceptFields needs to read just one.
    m_fromCurrent->setChecked(true);

    Body()->addWidget(label);
    Body()->addWidget(m_edit);
    Body()->addWidget(m_fromCurrent);
    Body()->addWidget(m_fromFirst);
    AddOkCancelButtons();
}

void FindDialog::SetText(const QString &text)
{
    m_edit->setText(text);
    m_edit->selectAll();
}

void FindDialog::Initialize()
{
    HideInputPanel();
}

bool FindDialog::AcceptFields()
{
    const QString text = m_edit->text();
    // Nothing is trimmed, so a text of spaces passes. A refusal leaves the earlier m_text as it
    // was.
    if (text.isEmpty()) {
        MessageBox::Information(this, Texts::kEnterSearchText);
        return false;
    }
    m_text = text;
    m_startFromFirst = !m_fromCurrent->isChecked();
    return true;
}

QWidget *FindDialog::EditTarget() const
{
    return m_edit;
}
