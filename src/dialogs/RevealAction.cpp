/*
 * Switches a password field between masked and plain text. The checked state drives everything: a
 * toggle runs ShowText, which sets echo mode, text, tooltip and icon together.
 */
#include "dialogs/RevealAction.h"

#include "resources/Icons.h"
#include "resources/Texts.h"

#include <QLineEdit>

RevealAction::RevealAction(QLineEdit *field)
    : QAction(field)
    , m_field(field)
{
    setObjectName(QStringLiteral("revealPassword"));
    setCheckable(true);
    setShortcut(Key());
    // Limited to the focused field, so two password fields in one dialog do not compete for the
    // key.
    setShortcutContext(Qt::WidgetShortcut);
    field->addAction(this, QLineEdit::TrailingPosition);
    connect(this, &QAction::toggled, this, &RevealAction::ShowText);
    // A new action is unchecked and emits no toggled signal, so the masked state is set by hand.
    ShowText(false);
}

QKeySequence RevealAction::Key()
{
    return QKeySequence(Qt::CTRL | Qt::Key_H);
}

void RevealAction::ShowText(bool shown)
{
    m_field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    const QString &text = shown ? Texts::kHidePasswordAction : Texts::kShowPasswordAction;
    setText(text);
    setToolTip(QStringLiteral("%1 (%2)").arg(text, Key().toString(QKeySequence::NativeText)));
    setIcon(PasswordRevealIcon(shown ? PasswordShown::Yes : PasswordShown::No));
}
