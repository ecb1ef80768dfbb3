#include "views/CardCopyCommands.h"

#include "dialogs/MessageBox.h"
#include "dialogs/SecretClipboard.h"
#include "dialogs/WebBrowser.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "views/SafeView.h"

namespace {

NodeHandle CurrentCard(const SafeView &views)
{
    const NodeHandle node = views.CurrentNode();
    return IsCard(node) ? node : NodeHandle();
}

// Copies the value's text; an absent or empty value is noted instead, as nothing to copy.
void CopyValueOrNote(SafeView &views, const NodeHandle &value, const QString &missing)
{
    const QString text = value.IsNull() ? QString() : value.Text();
    if (text.isEmpty()) {
        views.Note(missing);
        return;
    }
    SecretClipboard::Instance().Copy(text);
}

} // namespace

void CopyLoginCommand(SafeView &views)
{
    const NodeHandle card = CurrentCard(views);
    if (!card.IsNull())
        CopyValueOrNote(views, LoginValueOf(card), Texts::kNoLoginStatus);
}

void CopyPasswordCommand(SafeView &views)
{
    const NodeHandle card = CurrentCard(views);
    if (!card.IsNull())
        CopyValueOrNote(views, FindCardValue(card, Schema::kPasswordValue),
                        Texts::kNoPasswordStatus);
}

void CopyUrlCommand(SafeView &views)
{
    const NodeHandle card = CurrentCard(views);
    if (!card.IsNull())
        CopyValueOrNote(views, UrlValueOf(card), Texts::kNoUrlStatus);
}

void OpenUrlCommand(SafeView &views)
{
    const NodeHandle card = CurrentCard(views);
    if (card.IsNull())
        return;
    const NodeHandle value = UrlValueOf(card);
    const QUrl address = WebBrowser::AddressOf(value.IsNull() ? QString() : value.Text());
    if (address.isEmpty()) {
        views.Note(Texts::kNoUrlStatus);
        return;
    }
    const QString shown = address.toDisplayString();
    switch (WebBrowser::Open(address)) {
    case WebBrowser::Result::Opened:
        views.Note(Texts::kUrlOpenedStatus.arg(shown));
        break;
    case WebBrowser::Result::Refused:
        MessageBox::Error(views.Window(), Texts::kUnsafeUrl, shown);
        break;
    case WebBrowser::Result::Failed:
        MessageBox::Error(views.Window(), Texts::kBrowserFailed, shown);
        break;
    }
}
