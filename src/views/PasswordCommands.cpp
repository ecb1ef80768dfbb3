/*
 * Replaces stored passwords with generated ones, either throughout the safe or in the tree's
 * current card. Both commands ask first, build a password source from the generator settings and
 * leave the search and the writing to the refresh functions. The session is marked changed and the
 * value list rebuilt only when the result says something was replaced. Once the question is
 * answered with Yes, a message reports the outcome in either case.
 */
#include "views/PasswordCommands.h"

#include "dialogs/MessageBox.h"
#include "document/NodeList.h"
#include "document/PasswordRefresh.h"
#include "generator/PasswordGenerator.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"
#include "views/Workspace.h"

void ChangeAllPasswordsCommand(Workspace &state)
{
    if (state.session.Document().IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(state.window, Texts::kChangeAllQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const PasswordSource passwords = GeneratorSource(state.settings.generator);
    RefreshCounts counts;
    // Each child of the document root is refreshed with everything below it, and the counts are
    // summed so that one message covers them all.
    const NodeList children = state.session.Document().RootChildren();
    for (int index = 0; index < children.Count(); ++index)
        counts += RefreshPasswordsBelow(children.Item(index), passwords);
    // The tree shows names only, so it stays; the list may show a changed password.
    if (counts.changed > 0) {
        state.session.MarkChanged();
        RefreshValueList(state);
    }
    MessageBox::Information(state.window, RefreshReportText(counts));
}

void ChangeCardPasswordCommand(Workspace &state)
{
    const MessageBox::Answer answer
        = MessageBox::Show(state.window, Texts::kChangeCardQuestion, MessageBox::Icon::Information,
                           MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const NodeHandle card
        = state.tree ? CategoryTree::NodeOf(state.tree->CurrentItem()) : NodeHandle();
    RefreshResult result;
    // Without a card handle no refresh runs, and the result stays as it was constructed.
    if (!card.IsNull())
        result = RefreshCardPassword(card, RefreshRule::AnyCard,
                                     GeneratorSource(state.settings.generator));
    if (!result.changed) {
        MessageBox::Information(state.window, Texts::kPasswordNotFound);
        return;
    }
    state.session.MarkChanged();
    RefreshValueList(state);
    MessageBox::Information(state.window, Texts::kCardPasswordChanged);
}
