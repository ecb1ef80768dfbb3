/*
 * Replaces stored passwords with generated ones, for the whole safe or for the tree's current
 * item, once the user has answered Yes. Both commands make their changes inside a SessionEdit
 * whose scope closes before the list is refreshed and the outcome is reported. The replacing
 * itself is left to the refresh functions, whose results decide whether the list needs refilling
 * and what the user is told.
 */
#include "views/PasswordCommands.h"

#include "dialogs/MessageBox.h"
#include "document/NodeList.h"
#include "document/PasswordRefresh.h"
#include "generator/PasswordGenerator.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/SafeView.h"
#include "views/ValueList.h"

void PasswordCommands::ChangeAllPasswords()
{
    if (m_view.Session().Document().IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(m_view.Window(), Texts::kChangeAllQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const PasswordSource passwords = GeneratorSource(m_view.Settings().generator);
    RefreshCounts counts;
    {
        // One step for the whole pass, however many cards it changed.
        SessionEdit edit(m_view.Session(), Texts::kChangeAllPasswordsStep);
        const NodeList children = m_view.Session().Document().RootChildren();
        // Read once, so the whole pass works with the same time, however long it takes.
        const QString now = CurrentDateTimeText();
        for (int index = 0; index < children.Count(); ++index)
            counts += RefreshPasswordsBelow(children.Item(index), passwords, now);
    }
    // The tree shows names only, so it stays; the list may show a changed password.
    if (counts.changed > 0)
        m_view.RefreshValueList();
    MessageBox::Information(m_view.Window(), RefreshReportText(counts));
}

void PasswordCommands::ChangeCardPassword()
{
    const MessageBox::Answer answer
        = MessageBox::Show(m_view.Window(), Texts::kChangeCardQuestion,
                           MessageBox::Icon::Information, MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const NodeHandle card
        = m_view.CurrentNode();
    // Stays as constructed when the root or nothing is current, so that case ends in the same
    // message as a card whose password was not changed.
    RefreshResult result;
    if (!card.IsNull()) {
        SessionEdit edit(m_view.Session(), Texts::kChangePasswordItem);
        result = RefreshCardPassword(card, RefreshRule::AnyCard,
                                     GeneratorSource(m_view.Settings().generator));
    }
    if (!result.changed) {
        MessageBox::Information(m_view.Window(), Texts::kPasswordNotFound);
        return;
    }
    m_view.RefreshValueList();
    MessageBox::Information(m_view.Window(), Texts::kCardPasswordChanged);
}
