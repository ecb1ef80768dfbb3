#include "views/OneTimePasswordCommands.h"

#include "dialogs/MessageBox.h"
#include "dialogs/OneTimePasswordDialog.h"
#include "dialogs/QrCodeDialog.h"
#include "dialogs/SecretClipboard.h"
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

NodeHandle CurrentCard(const SafeView &views)
{
    const NodeHandle node
        = views.Tree() ? CategoryTree::NodeOf(views.Tree()->currentItem()) : NodeHandle();
    return IsCard(node) ? node : NodeHandle();
}

QString CardName(const NodeHandle &card)
{
    return NameOf(card);
}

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
    const qint64 now = views.List()->Now();
    SecretClipboard::Instance().Copy(password.Code(now),
                                     std::chrono::seconds(password.SecondsLeft(now)));
}

} // namespace

void CopyOneTimePasswordCommand(SafeView &views)
{
    const NodeHandle card = CurrentCard(views);
    if (card.IsNull() || !views.List())
        return;
    const OtpauthParse parsed = UsablePassword(views, card);
    if (parsed.Ok())
        CopyCode(views, parsed.password);
}

bool CopyOneTimeCode(SafeView &views, const NodeHandle &value)
{
    if (!views.List() || value.IsNull())
        return false;
    const OtpauthParse parsed = ParseOtpauthUri(value.Text());
    if (!parsed.Ok())
        return false;
    CopyCode(views, parsed.password);
    return true;
}

void AddOneTimePasswordCommand(SafeView &views)
{
    const NodeHandle card = CurrentCard(views);
    if (card.IsNull() || !views.Switches().editing)
        return;
    OneTimePasswordDialog dialog(views.Window(), CardName(card));
    if (dialog.Show() != QDialog::Accepted)
        return;
    const QString uri = OtpauthUri(dialog.Password());
    NodeHandle value = FindCardValue(card, Schema::kOneTimePasswordValue);
    SessionEdit edit(views.Session(), Texts::kAddOneTimePasswordStep);
    if (!value.IsNull()) {
        (void)value.SetText(uri);
    } else {
        value = NewValue(views.Session().Document(), Schema::kOneTimePasswordValue, uri);
        if (value.IsNull() || NodeHandle(card).AppendChild(value).IsNull())
            return;
    }
    views.RefreshValueList();
    views.List()->SelectValue(value);
}

void ShowQrCodeCommand(SafeView &views)
{
    const NodeHandle card = CurrentCard(views);
    if (card.IsNull())
        return;
    const OtpauthParse parsed = UsablePassword(views, card);
    if (!parsed.Ok())
        return;
    QrCodeDialog dialog(views.Window(), CardName(card), OtpauthUri(parsed.password));
    (void)dialog.Show();
}
