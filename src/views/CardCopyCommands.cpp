#include "views/CardCopyCommands.h"

#include "dialogs/MessageBox.h"
#include "dialogs/SecretClipboard.h"
#include "dialogs/WebBrowser.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "views/CategoryTree.h"
#include "views/Workspace.h"

namespace {

NodeHandle CurrentCard(const Workspace &views)
{
    const NodeHandle node
        = views.tree ? CategoryTree::NodeOf(views.tree->currentItem()) : NodeHandle();
    return IsCard(node) ? node : NodeHandle();
}

void Note(const Workspace &views, const QString &text)
{
    if (views.showStatus)
        views.showStatus(text);
}

// Copies the value's text; an absent or empty value is noted instead, as nothing to copy.
void CopyValueOrNote(const Workspace &views, const NodeHandle &value, const QString &missing)
{
    const QString text = value.IsNull() ? QString() : value.Text();
    if (text.isEmpty()) {
        Note(views, missing);
        return;
    }
    SecretClipboard::Instance().Copy(text);
}

} // namespace

void CopyLoginCommand(Workspace &views)
{
    const NodeHandle card = CurrentCard(views);
    if (!card.IsNull())
        CopyValueOrNote(views, LoginValueOf(card), Texts::kNoLoginStatus);
}

void CopyPasswordCommand(Workspace &views)
{
    const NodeHandle card = CurrentCard(views);
    if (!card.IsNull())
        CopyValueOrNote(views, FindCardValue(card, Schema::kPasswordValue),
                        Texts::kNoPasswordStatus);
}

void CopyUrlCommand(Workspace &views)
{
    const NodeHandle card = CurrentCard(views);
    if (!card.IsNull())
        CopyValueOrNote(views, UrlValueOf(card), Texts::kNoUrlStatus);
}

void OpenUrlCommand(Workspace &views)
{
    const NodeHandle card = CurrentCard(views);
    if (card.IsNull())
        return;
    const NodeHandle value = UrlValueOf(card);
    const QUrl address = WebBrowser::AddressOf(value.IsNull() ? QString() : value.Text());
    if (address.isEmpty()) {
        Note(views, Texts::kNoUrlStatus);
        return;
    }
    const QString shown = address.toDisplayString();
    switch (WebBrowser::Open(address)) {
    case WebBrowser::Result::Opened:
        Note(views, Texts::kUrlOpenedStatus.arg(shown));
        break;
    case WebBrowser::Result::Refused:
        MessageBox::Error(views.window, Texts::kUnsafeUrl, shown);
        break;
    case WebBrowser::Result::Failed:
        MessageBox::Error(views.window, Texts::kBrowserFailed, shown);
        break;
    }
}
