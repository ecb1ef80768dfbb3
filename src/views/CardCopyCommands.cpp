/*
 * Copies values of the view's current card and opens its URL. Each command asks the view for the
 * card anew and does nothing, without a note, when there is none. The copies share
 * CopyValueOrNote, which ends in either the secret clipboard or a status note; OpenUrl reports
 * success as a note and a refusal or failure in a message box.
 */
#include "views/CardCopyCommands.h"

#include "dialogs/MessageBox.h"
#include "clipboard/SecretClipboard.h"
#include "dialogs/WebBrowser.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "views/SafeView.h"

namespace {

// Copies the value's text; an absent or empty value is noted instead, as nothing to copy.
void CopyValueOrNote(SafeView &views, const NodeHandle &value, const QString &missing)
{
    // A null handle is not asked for its text; it counts as empty, and the clipboard is then left
    // untouched.
    const QString text = value.IsNull() ? QString() : value.Text();
    if (text.isEmpty()) {
        views.Note(missing);
        return;
    }
    SecretClipboard::Instance().Copy(text);
}

} // namespace

void CardCopyCommands::CopyLogin()
{
    const NodeHandle card = m_view.CurrentCard();
    if (!card.IsNull())
        CopyValueOrNote(m_view, LoginValueOf(card), Texts::kNoLoginStatus);
}

void CardCopyCommands::CopyPassword()
{
    const NodeHandle card = m_view.CurrentCard();
    if (!card.IsNull())
        CopyValueOrNote(m_view, FindCardValue(card, Schema::kPasswordValue),
                        Texts::kNoPasswordStatus);
}

void CardCopyCommands::CopyUrl()
{
    const NodeHandle card = m_view.CurrentCard();
    if (!card.IsNull())
        CopyValueOrNote(m_view, UrlValueOf(card), Texts::kNoUrlStatus);
}

void CardCopyCommands::OpenUrl()
{
    const NodeHandle card = m_view.CurrentCard();
    if (card.IsNull())
        return;
    const NodeHandle value = UrlValueOf(card);
    const QUrl address = WebBrowser::AddressOf(value.IsNull() ? QString() : value.Text());
    if (address.isEmpty()) {
        m_view.Note(Texts::kNoUrlStatus);
        return;
    }
    // toDisplayString leaves out a password held in the URL, so neither the status bar nor a
    // message box shows it; Open still gets the full address.
    const QString shown = address.toDisplayString();
    switch (WebBrowser::Open(address)) {
    case WebBrowser::Result::Opened:
        m_view.Note(Texts::kUrlOpenedStatus.arg(shown));
        break;
    case WebBrowser::Result::Refused:
        MessageBox::Error(m_view.Window(), Texts::kUnsafeUrl, shown);
        break;
    case WebBrowser::Result::Failed:
        MessageBox::Error(m_view.Window(), Texts::kBrowserFailed, shown);
        break;
    }
}
