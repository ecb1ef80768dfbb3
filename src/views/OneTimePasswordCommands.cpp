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
#include "views/ValueList.h"
#include "views/Workspace.h"

#include <chrono>

namespace {

NodeHandle CurrentCard(const Workspace &state)
{
    const NodeHandle node
        = state.tree ? CategoryTree::NodeOf(state.tree->CurrentItem()) : NodeHandle();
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
OtpauthParse UsablePassword(const Workspace &state, const NodeHandle &card)
{
    const NodeHandle value = FindCardValue(card, Schema::kOneTimePasswordValue);
    if (value.IsNull()) {
        MessageBox::Information(state.window, Texts::kNoOneTimePassword);
        return {OtpauthError::NoSecret, {}};
    }
    OtpauthParse parsed = ParseOtpauthUri(value.Text());
    if (!parsed.Ok())
        MessageBox::Error(state.window, Texts::kBadOneTimePassword,
                          Sentence(OtpauthErrorText(parsed.error)));
    return parsed;
}

} // namespace

namespace {

void CopyCode(const Workspace &state, const OneTimePassword &password)
{
    const qint64 now = state.list->Now();
    SecretClipboard::Instance().Copy(password.Code(now),
                                     std::chrono::seconds(password.SecondsLeft(now)));
}

} // namespace

void CopyOneTimePasswordCommand(Workspace &state)
{
    const NodeHandle card = CurrentCard(state);
    if (card.IsNull() || !state.list)
        return;
    const OtpauthParse parsed = UsablePassword(state, card);
    if (parsed.Ok())
        CopyCode(state, parsed.password);
}

bool CopyOneTimeCode(Workspace &state, const NodeHandle &value)
{
    if (!state.list || value.IsNull())
        return false;
    const OtpauthParse parsed = ParseOtpauthUri(value.Text());
    if (!parsed.Ok())
        return false;
    CopyCode(state, parsed.password);
    return true;
}

void AddOneTimePasswordCommand(Workspace &state)
{
    const NodeHandle card = CurrentCard(state);
    if (card.IsNull() || !state.editingEnabled)
        return;
    OneTimePasswordDialog dialog(state.window, CardName(card));
    if (dialog.Show() != QDialog::Accepted)
        return;
    const QString uri = OtpauthUri(dialog.Password());
    NodeHandle value = FindCardValue(card, Schema::kOneTimePasswordValue);
    SessionEdit edit(state.session, Texts::kAddOneTimePasswordStep);
    if (!value.IsNull()) {
        (void)value.SetText(uri);
    } else {
        value = NewValue(state.session.Document(), Schema::kOneTimePasswordValue, uri);
        if (value.IsNull() || NodeHandle(card).AppendChild(value).IsNull())
            return;
    }
    RefreshValueList(state);
    state.list->SelectValue(value);
}

void ShowQrCodeCommand(Workspace &state)
{
    const NodeHandle card = CurrentCard(state);
    if (card.IsNull())
        return;
    const OtpauthParse parsed = UsablePassword(state, card);
    if (!parsed.Ok())
        return;
    QrCodeDialog dialog(state.window, CardName(card), OtpauthUri(parsed.password));
    (void)dialog.Show();
}
