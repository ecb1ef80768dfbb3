/*
 * Turns the one-time password kept as a value of the current card into a copied code or a QR code,
 * or stores a new one. The stored text is an otpauth URI, parsed again for each copy or QR code.
 * Commands that read it from the card go through UsablePassword, which reports a missing or
 * unreadable value itself; CopyOneTimeCode is handed a value and only answers false. Both ways of
 * copying end in CopyCode.
 */
#include "views/OneTimePasswordCommands.h"

#include "dialogs/MessageBox.h"
#include "dialogs/OneTimePasswordDialog.h"
#include "dialogs/QrCodeDialog.h"
#include "clipboard/SecretClipboard.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "onetime/OtpauthUri.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"
#include "views/CategoryTree.h"
#include "views/SafeView.h"
#include "views/ValueList.h"

#include <chrono>

namespace {

QString CardName(const NodeHandle &card)
{
    return NameOf(card);
}

// Makes a sentence of an error text: "no secret" becomes "No secret." An empty text comes back as
// it is, because at(0) needs a character.
QString Sentence(const QString &reason)
{
    return reason.isEmpty() ? reason : reason.at(0).toUpper() + reason.mid(1) + u'.';
}

// The current card's one-time password; a message says why when there is none to use.
OtpauthParse UsablePassword(const SafeView &views, const NodeHandle &card)
{
    const NodeHandle value = FindCardValue(card, Schema::kOneTimePasswordValue);
    if (value.IsNull()) {
        MessageBox::Information(views.Window(), Texts::kNoOneTimePassword);
        return {OtpauthError::NoSecret, {}};
    }
    OtpauthParse parsed = ParseOtpauthUri(value.Text());
    if (!parsed.Ok())
        MessageBox::Error(views.Window(), Texts::kBadOneTimePassword,
                          Sentence(OtpauthErrorText(parsed.error)));
    return parsed;
}

} // namespace

namespace {

void CopyCode(const SafeView &views, const OneTimePassword &password)
{
    // One reading of the time serves both calls. With two, a period could end in between, and the
    // old code would stay on the clipboard for the length of the next period.
    const qint64 now = views.List()->Now();
    SecretClipboard::Instance().Copy(password.Code(now),
                                     std::chrono::seconds(password.SecondsLeft(now)));
}

} // namespace

void OneTimePasswordCommands::CopyOneTimePassword()
{
    const NodeHandle card = m_view.CurrentCard();
    if (card.IsNull())
        return;
    const OtpauthParse parsed = UsablePassword(m_view, card);
    if (parsed.Ok())
        CopyCode(m_view, parsed.password);
}

bool OneTimePasswordCommands::CopyOneTimeCode(const NodeHandle &value)
{
    if (value.IsNull())
        return false;
    const OtpauthParse parsed = ParseOtpauthUri(value.Text());
    if (!parsed.Ok())
        return false;
    CopyCode(m_view, parsed.password);
    return true;
}

void OneTimePasswordCommands::AddOneTimePassword()
{
    const NodeHandle card = m_view.CurrentCard();
    if (card.IsNull() || !m_view.Switches().editing)
        return;
    OneTimePasswordDialog dialog(m_view.Window(), CardName(card));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString uri = OtpauthUri(dialog.Password());
    // A value the card already has gets the new text in place, so adding again does not leave two.
    NodeHandle value = FindCardValue(card, Schema::kOneTimePasswordValue);
    SessionEdit edit(m_view.Session(), Texts::kAddOneTimePasswordStep);
    if (!value.IsNull()) {
        (void)value.SetText(uri);
    } else {
        value = NewValue(m_view.Session().Document(), Schema::kOneTimePasswordValue, uri);
        if (value.IsNull() || NodeHandle(card).AppendChild(value).IsNull())
            return;
    }
    // The list is refilled first, so that a newly appended value has a row to select.
    m_view.RefreshValueList();
    m_view.List()->SelectValue(value);
}

void OneTimePasswordCommands::ShowQrCode()
{
    const NodeHandle card = m_view.CurrentCard();
    if (card.IsNull())
        return;
    const OtpauthParse parsed = UsablePassword(m_view, card);
    if (!parsed.Ok())
        return;
    // The QR code carries a URI written anew from the parsed password, not the stored text.
    QrCodeDialog dialog(m_view.Window(), CardName(card), OtpauthUri(parsed.password));
    (void)dialog.exec();
}
