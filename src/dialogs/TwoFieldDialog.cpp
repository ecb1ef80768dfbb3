/*
 * Edits a name and a second text whose field is chosen late. The constructor creates two one-line
 * fields, the setters only record texts and options, and Initialize then swaps the second field if
 * needed, fills both and adds the strength meter. AcceptFields checks the fields and copies them
 * back to m_firstText and m_secondText, where the caller reads them. The setters for texts, field
 * kind and meter therefore have to run before Initialize.
 */
#include "dialogs/TwoFieldDialog.h"

#include "dialogs/MessageBox.h"
#include "dialogs/MultiLineField.h"
#include "dialogs/PasswordFieldAccessibility.h"
#include "dialogs/PasswordStrengthMeter.h"
#include "dialogs/RevealAction.h"
#include "dialogs/StorableField.h"
#include "resources/Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel *MakeLabel(QWidget *parent, const QString &text, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit *MakeField(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(TwoFieldDialog::kFieldLimit);
    return edit;
}

} // namespace

TwoFieldDialog::TwoFieldDialog(QWidget *owner, GeneratorSettings &settings)
    : EditingDialog(owner, settings, Bar::EditWithPassword)
    , m_firstLabel(MakeLabel(this, Texts::kNameLabel, QStringLiteral("firstLabel")))
    , m_secondLabel(MakeLabel(this, Texts::kDescriptionLabel, QStringLiteral("secondLabel")))
    , m_firstEdit(MakeField(this, QStringLiteral("firstText")))
    , m_secondEdit(MakeField(this, QStringLiteral("secondText")))
{
    setWindowTitle(Texts::kEnterValueCaption);
    NameField(m_firstLabel, m_firstEdit);
    NameField(m_secondLabel, m_secondEdit);
    WatchInputPanel(m_firstEdit);
    WatchInputPanel(m_secondEdit);
    Body()->addWidget(m_firstLabel);
    Body()->addWidget(m_firstEdit);
    Body()->addWidget(m_secondLabel);
    Body()->addWidget(m_secondEdit);
    AddOkCancelButtons();
}

void TwoFieldDialog::SetFirstLabel(const QString &label)
{
    m_firstLabel->setText(label);
    NameField(m_firstLabel, m_firstEdit);
}

void TwoFieldDialog::SetSecondLabel(const QString &label)
{
    m_secondLabel->setText(label);
    NameField(m_secondLabel, m_secondEdit);
}

// Only stores the text; the field receives it in Initialize, so a later call does not change what
// is shown.
void TwoFieldDialog::SetFirstText(const QString &text)
{
    m_firstText = text;
}

void TwoFieldDialog::SetSecondText(const QString &text)
{
    m_secondText = text;
}

// Has to run once, while m_secondEdit is still the QLineEdit from the constructor: the cast below
// relies on it, and the swap ends that.
void TwoFieldDialog::PrepareSecondField()
{
    auto *line = static_cast<QLineEdit *>(m_secondEdit);
    if (m_secondKind == SecondField::Secret) {
        line->setEchoMode(QLineEdit::Password);
        PasswordFieldAccessibility::Masked(line);
        new RevealAction(line);
        return;
    }
    // A line break overrides the choice of one line, since a QLineEdit cannot show it. A secret
    // has already returned above and stays in the masked one-line field even with line breaks.
    if (m_secondKind == SecondField::Line && !m_secondText.contains(QLatin1Char('\n')))
        return;
    auto *lines = new MultiLineField(this);
    lines->setObjectName(QStringLiteral("secondText"));
    lines->SetMaxLength(kFieldLimit);
    // replaceWidget hands back the old layout item, which the caller owns, and leaves the old
    // widget alive, so both are deleted here.
    delete Body()->replaceWidget(line, lines);
    delete line;
    // The member must point to the new field before anything else uses it, because the old one is
    // gone.
    m_secondEdit = lines;
    WatchInputPanel(lines);
    NameField(m_secondLabel, lines);
}

// Runs after PrepareSecondField, as it places the meter below the final field and follows that
// field's type. An empty m_strengthName means that no meter was asked for, and m_meter stays null.
void TwoFieldDialog::PrepareMeter()
{
    if (m_strengthName.isEmpty())
        return;
    m_meter = new PasswordStrengthMeter(this);
    Body()->insertWidget(Body()->indexOf(m_secondEdit) + 1, m_meter);
    if (auto *lines = qobject_cast<MultiLineField *>(m_secondEdit))
        m_meter->Follow(lines);
    else
        m_meter->Follow(static_cast<QLineEdit *>(m_secondEdit));
    const auto showWhenPassword = [this](const QString &name) {
        m_meter->setVisible(name == m_strengthName);
    };
    // With m_meter as the context, the connection ends when the meter is destroyed, so the lambda
    // is not called for a deleted meter.
    connect(m_firstEdit, &QLineEdit::textChanged, m_meter, showWhenPassword);
    showWhenPassword(m_firstEdit->text());
}

// The order matters: the field is swapped before the texts go in, or the second text would land in
// a deleted widget.
void TwoFieldDialog::Initialize()
{
    PrepareSecondField();
    m_firstPreset.Show(m_firstEdit, m_firstText, kFieldLimit);
    m_secondPreset.Show(m_secondEdit, m_secondText, kFieldLimit);
    PrepareMeter();
}

// The name is required, while the second text may be empty. Both stored texts are replaced only
// after every check has passed, so a refused OK leaves them as they were.
bool TwoFieldDialog::AcceptFields()
{
    if (m_firstEdit->text().isEmpty()) {
        MessageBox::Information(this, Texts::kEnterTheLabel + m_firstLabel->text());
        m_firstEdit->setFocus();
        return false;
    }
    if (!IsStorableField(this, m_firstEdit, m_firstLabel->text())
        || !IsStorableField(this, m_secondEdit, m_secondLabel->text()))
        return false;
    // A field left untouched gives back the stored text itself, not the field's rendering of it.
    m_firstText = m_firstPreset.Result(m_firstEdit);
    m_secondText = m_secondPreset.Result(m_secondEdit);
    return true;
}

QWidget *TwoFieldDialog::EditTarget() const
{
    // Clicking a toolbar button leaves the focus in the field; when it has moved on to a
    // button, the field the user was in last is meant.
    QWidget *focused = focusWidget();
    if (focused == m_firstEdit || focused == m_secondEdit)
        return focused;
    return LastFocusedField() ? LastFocusedField() : m_firstEdit;
}
