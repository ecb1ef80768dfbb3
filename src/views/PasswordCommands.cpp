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
#include "views/ValueList.h"
#include "views/Workspace.h"

void ChangeAllPasswordsCommand(Workspace &views)
{
    if (views.session.Document().IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(views.window, Texts::kChangeAllQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const PasswordSource passwords = GeneratorSource(views.settings.generator);
    RefreshCounts counts;
    {
        // One step for the whole pass, however many cards it changed.
        SessionEdit edit(views.session, Texts::kChangeAllPasswordsStep);
        const NodeList children = views.session.Document().RootChildren();
        const QString now = CurrentDateTimeText();
        for (int index = 0; index < children.Count(); ++index)
            counts += RefreshPasswordsBelow(children.Item(index), passwords, now);
    }
    // The tree shows names only, so it stays; the list may show a changed password.
    if (counts.changed > 0)
        RefreshValueList(views);
    MessageBox::Information(views.window, RefreshReportText(counts));
}

void ChangeCardPasswordCommand(Workspace &views)
{
    const MessageBox::Answer answer
        = MessageBox::Show(views.window, Texts::kChangeCardQuestion, MessageBox::Icon::Information,
                           MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const NodeHandle card
        = views.tree ? CategoryTree::NodeOf(views.tree->currentItem()) : NodeHandle();
    RefreshResult result;
    if (!card.IsNull()) {
        SessionEdit edit(views.session, Texts::kChangePasswordItem);
        result = RefreshCardPassword(card, RefreshRule::AnyCard,
                                     GeneratorSource(views.settings.generator));
    }
    if (!result.changed) {
        MessageBox::Information(views.window, Texts::kPasswordNotFound);
        return;
    }
    RefreshValueList(views);
    MessageBox::Information(views.window, Texts::kCardPasswordChanged);
}
