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

void ChangeAllPasswordsCommand(SafeView &views)
{
    if (views.Session().Document().IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(views.Window(), Texts::kChangeAllQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const PasswordSource passwords = GeneratorSource(views.Settings().generator);
    RefreshCounts counts;
    {
        // One step for the whole pass, however many cards it changed.
        SessionEdit edit(views.Session(), Texts::kChangeAllPasswordsStep);
        const NodeList children = views.Session().Document().RootChildren();
        const QString now = CurrentDateTimeText();
        for (int index = 0; index < children.Count(); ++index)
            counts += RefreshPasswordsBelow(children.Item(index), passwords, now);
    }
    // The tree shows names only, so it stays; the list may show a changed password.
    if (counts.changed > 0)
        views.RefreshValueList();
    MessageBox::Information(views.Window(), RefreshReportText(counts));
}

void ChangeCardPasswordCommand(SafeView &views)
{
    const MessageBox::Answer answer
        = MessageBox::Show(views.Window(), Texts::kChangeCardQuestion,
                           MessageBox::Icon::Information, MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    const NodeHandle card
        = views.Tree() ? CategoryTree::NodeOf(views.Tree()->currentItem()) : NodeHandle();
    RefreshResult result;
    if (!card.IsNull()) {
        SessionEdit edit(views.Session(), Texts::kChangePasswordItem);
        result = RefreshCardPassword(card, RefreshRule::AnyCard,
                                     GeneratorSource(views.Settings().generator));
    }
    if (!result.changed) {
        MessageBox::Information(views.Window(), Texts::kPasswordNotFound);
        return;
    }
    views.RefreshValueList();
    MessageBox::Information(views.Window(), Texts::kCardPasswordChanged);
}
