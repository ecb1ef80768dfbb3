/*
 * Two commands that put generated passwords into the open document, one over the whole tree and
 * one for the current card. Each asks first and leaves the document alone unless the answer is
 * Yes. The new passwords follow the generator settings, and the safe is marked changed and the
 * value list refilled only when a password was replaced.
 */
#include "app/PasswordCommands.h"

#include "app/AppState.h"
#include "app/SafeLifecycle.h"
#include "dialogs/MessageBox.h"
#include "document/NodeList.h"
#include "document/PasswordRefresh.h"
#include "generator/PasswordGenerator.h"
#include "resources/Texts.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"

#include <QMainWindow>

void ChangeAllPasswordsCommand(AppState &state)
{
    if (state.document.IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(state.mainWindow, Texts::kChangeAllQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const PasswordSource passwords = GeneratorSource(state.settings.generator);
    RefreshCounts counts;
    const NodeList children = state.document.RootChildren();
    // Taken once before the loop, so each top-level branch gets the same time however long the run
    // lasts.
    const QString now = CurrentDateTimeText();
    for (int index = 0; index < children.Count(); ++index)
        counts += RefreshPasswordsBelow(children.Item(index), passwords, now);
    // The tree shows names only, so it stays; the list may show a changed password.
    if (counts.changed > 0) {
        MarkChanged(state);
        RefreshValueList(state);
    }
    // Shown even when nothing changed, so the user still sees the counts.
    MessageBox::Information(state.mainWindow, RefreshReportText(counts));
}

void ChangeCardPasswordCommand(AppState &state)
{
    const MessageBox::Answer answer
        = MessageBox::Show(state.mainWindow, Texts::kChangeCardQuestion,
                           MessageBox::Icon::Information, MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    // Looked up after the question closes, so no node is held while the dialog runs.
    const NodeHandle card
        = state.tree ? CategoryTree::NodeOf(state.tree->CurrentItem()) : NodeHandle();
    // Without a card this default result stands and must read as unchanged, which leads to the
    // not-found message.
    RefreshResult result;
    if (!card.IsNull())
        result = RefreshCardPassword(card, RefreshRule::AnyCard,
                                     GeneratorSource(state.settings.generator));
    if (!result.changed) {
        MessageBox::Information(state.mainWindow, Texts::kPasswordNotFound);
        return;
    }
    MarkChanged(state);
    RefreshValueList(state);
    MessageBox::Information(state.mainWindow, Texts::kCardPasswordChanged);
}
