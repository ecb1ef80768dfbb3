#include "views/HealthCommands.h"

#include "dialogs/MessageBox.h"
#include "dialogs/PasswordHistoryDialog.h"
#include "dialogs/PasswordReportDialog.h"
#include "document/DocumentAccess.h"
#include "document/PasswordHistory.h"
#include "document/PasswordRefresh.h"
#include "health/BreachList.h"
#include "resources/HealthTexts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"
#include "views/SafeView.h"

#include <QDateTime>

#include <memory>

namespace {

NodeHandle CurrentCard(const SafeView &views)
{
    const NodeHandle node = views.CurrentNode();
    return IsCard(node) ? node : NodeHandle();
}

// The list of Options, open; null when none is set or it cannot be used, which the user is
// told before the report comes without it.
std::unique_ptr<BreachList> OpenBreachList(const SafeView &views)
{
    if (views.Settings().breachList.isEmpty())
        return nullptr;
    auto list = std::make_unique<BreachList>(views.Settings().breachList);
    const BreachList::Error error = list->Open();
    if (error == BreachList::Error::None)
        return list;
    MessageBox::Error(views.Window(), Texts::kBreachListUnreadable.arg(list->ErrorText(error)));
    return nullptr;
}

void SelectCard(SafeView &views, const NodeHandle &card)
{
    if (QTreeWidgetItem *item = views.Tree()->ItemOf(card))
        views.MakeItemCurrent(item);
}

} // namespace

void PasswordReportCommand(SafeView &views)
{
    if (!views.Session().IsOpen() || !views.Tree())
        return;
    const std::unique_ptr<BreachList> breaches = OpenBreachList(views);
    PasswordReport report = PasswordReport::Build(CardsElement(views.Session().Document()),
                                                  QDateTime::currentDateTime(), breaches.get());
    PasswordReportDialog dialog(views.Window(), std::move(report), views.Switches().showValues);
    if (dialog.Show() != QDialog::Accepted || dialog.ChosenCard().IsNull())
        return;
    SelectCard(views, dialog.ChosenCard());
}

void PasswordHistoryCommand(SafeView &views)
{
    const NodeHandle card = CurrentCard(views);
    if (card.IsNull())
        return;
    std::vector<OldPassword> history = PasswordHistory(card);
    if (history.empty()) {
        MessageBox::Information(views.Window(), Texts::kNoOldPasswords);
        return;
    }
    PasswordHistoryDialog dialog(views.Window(), std::move(history), views.Switches().showValues,
                                 views.Switches().editing);
    if (dialog.Show() != QDialog::Accepted || !dialog.Restored())
        return;
    {
        SessionEdit edit(views.Session(), Texts::kRestoreButton);
        if (!RestoreOldPassword(card, *dialog.Restored(), CurrentDateTimeText()))
            return;
    }
    // The restored password is not actual: under that filter the card stays in the tree.
    views.RefreshValueList();
}
