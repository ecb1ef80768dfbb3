/*
 * Rates a password while it is typed and shows the result as a bar and a line of words. The
 * constructor builds both and puts them in the state for no password; either Follow overload then
 * ties the meter to a field. From there each change of the field leads to Rate, which sets bar and
 * words from the same estimate, so the two stay in step.
 */
#include "dialogs/PasswordStrengthMeter.h"

#include "resources/Texts.h"
#include "security/PasswordStrength.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Scores count from zero and step 0 is kept for an empty field, so the highest score plus one
// fills the bar.
constexpr int kSteps = static_cast<int>(PasswordStrength::Score::Strong) + 1;

} // namespace

PasswordStrengthMeter::PasswordStrengthMeter(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QProgressBar(this))
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("strengthMeter"));
    m_bar->setObjectName(QStringLiteral("strengthBar"));
    m_bar->setRange(0, kSteps);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(fontMetrics().height() / 2);
    m_bar->setAccessibleName(Texts::kPasswordStrengthName);
    m_text->setObjectName(QStringLiteral("strengthText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_bar);
    layout->addWidget(m_text);
    Rate(QString());
}

void PasswordStrengthMeter::Follow(QLineEdit *field)
{
    connect(field, &QLineEdit::textChanged, this, &PasswordStrengthMeter::Rate);
    Rate(field->text());
}

void PasswordStrengthMeter::Follow(QPlainTextEdit *field)
{
    // Unlike the signal of QLineEdit, this one carries no text, so the lambda reads the field
    // itself.
    connect(field, &QPlainTextEdit::textChanged, this,
            [this, field] { Rate(field->toPlainText()); });
    Rate(field->toPlainText());
}

void PasswordStrengthMeter::Rate(const QString &password)
{
    const PasswordStrength strength = PasswordStrength::Estimate(password);
    // An empty field has no step at all; any text earns at least the first.
    m_bar->setValue(password.isEmpty() ? 0 : static_cast<int>(strength.Rating()) + 1);
    m_text->setText(password.isEmpty() ? Texts::kNoPasswordYet : strength.Summary());
}
