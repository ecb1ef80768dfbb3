/*
 * Turns typed text into a one-time password, either from a whole otpauth URI or from a bare secret
 * combined with the two number boxes and the card's name. Parsing waits until OK. The stored
 * password changes only when parsing succeeds, so it is meant to be read after exec() gives
 * Accepted.
 */
#include "dialogs/OneTimePasswordDialog.h"

#include "dialogs/MessageBox.h"
#include "dialogs/RevealAction.h"
#include "onetime/OtpauthUri.h"
#include "resources/Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Case and surrounding spaces don't matter, so " OTPAUTH:x" counts as a URI. Base32 has no colon,
// so a valid secret is never taken for one.
bool IsUri(const QString &text)
{
    return text.trimmed().startsWith(QLatin1String("otpauth:"), Qt::CaseInsensitive);
}

// The reason as a sentence of its own.
QString Sentence(const QString &reason)
{
    // "bad digit" becomes "Bad digit."; an empty reason is returned as it is, because at(0) needs
    // a character.
    return reason.isEmpty() ? reason : reason.at(0).toUpper() + reason.mid(1) + u'.';
}

QSpinBox *NumberBox(QWidget *owner, const QString &name, int lowest, int highest, int value)
{
    auto *box = new QSpinBox(owner);
    box->setObjectName(name);
    // The range comes before the value, since a spin box starts at 0 to 99 and would cut a larger
    // value down.
    box->setRange(lowest, highest);
    box->setValue(value);
    return box;
}

} // namespace

OneTimePasswordDialog::OneTimePasswordDialog(QWidget *owner, const QString &cardName)
    : ModalDialog(owner)
    , m_cardName(cardName)
    , m_secretEdit(new QLineEdit(this))
    , m_digitsBox(NumberBox(this, QStringLiteral("digits"), OneTimePassword::kFewestDigits,
                            OneTimePassword::kMostDigits, OneTimePassword::kDefaultDigits))
    , m_periodBox(NumberBox(this, QStringLiteral("period"), 1, OneTimePassword::kLongestPeriod,
                            OneTimePassword::kDefaultPeriod))
{
    setWindowTitle(Texts::kOneTimePasswordCaption);
    m_secretEdit->setObjectName(QStringLiteral("secretText"));
    new RevealAction(m_secretEdit);
    const struct
    {
        const QString &text;
        QWidget *field;
    } rows[] = {{Texts::kOneTimeSecretLabel, m_secretEdit},
                {Texts::kOneTimeDigitsLabel, m_digitsBox},
                {Texts::kOneTimePeriodLabel, m_periodBox}};
    for (const auto &row : rows) {
        auto *label = new QLabel(row.text, this);
        NameField(label, row.field);
        WatchInputPanel(row.field);
        Body()->addWidget(label);
        Body()->addWidget(row.field);
    }
    AddOkCancelButtons();
}

bool OneTimePasswordDialog::AcceptFields()
{
    const QString text = m_secretEdit->text();
    // A URI is parsed on its own: whatever the digits and period boxes show then has no effect.
    const OtpauthParse parsed = IsUri(text)
                                    ? ParseOtpauthUri(text)
                                    : OneTimePasswordFromSecret(text, m_digitsBox->value(),
                                                                m_periodBox->value(), m_cardName);
    if (!parsed.Ok()) {
        MessageBox::Error(this, Texts::kBadOneTimePassword,
                          Sentence(OtpauthErrorText(parsed.error)));
        m_secretEdit->setFocus();
        return false;
    }
    m_password = parsed.password;
    return true;
}
