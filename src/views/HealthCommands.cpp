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
#include "views/ViewUpdates.h"
#include "views/Workspace.h"

#include <QDateTime>

#include <memory>

namespace {

NodeHandle CurrentCard(const Workspace &views)
{
    const NodeHandle node
        = views.tree ? CategoryTree::NodeOf(views.tree->currentItem()) : NodeHandle();
    return IsCard(node) ? node : NodeHandle();
}

ValueDisplay DisplayOf(const Workspace &views)
{
    return views.showValues ? ValueDisplay::Shown : ValueDisplay::Hidden;
}

// The list of Options, open; null when none is set or it cannot be used, which the user is
// told before the report comes without it.
std::unique_ptr<BreachList> OpenBreachList(const Workspace &views)
{
    if (views.settings.breachList.isEmpty())
        return nullptr;
    auto list = std::make_unique<BreachList>(views.settings.breachList);
    const BreachList::Error error = list->Open();
    if (error == BreachList::Error::None)
        return list;
    MessageBox::Error(views.window, Texts::kBreachListUnreadable.arg(list->ErrorText(error)));
    return nullptr;
}

void SelectCard(Workspace &views, const NodeHandle &card)
{
    if (QTreeWidgetItem *item = views.tree->ItemOf(card))
        MakeItemCurrent(views, item);
}

} // namespace

void PasswordReportCommand(Workspace &views)
{
    if (!views.session.IsOpen() || !views.tree)
        return;
    const std::unique_ptr<BreachList> breaches = OpenBreachList(views);
    PasswordReport report = PasswordReport::Build(CardsElement(views.session.Document()),
                                                  QDateTime::currentDateTime(), breaches.get());
    PasswordReportDialog dialog(views.window, std::move(report), views.showValues);
    if (dialog.Show() != QDialog::Accepted || dialog.ChosenCard().IsNull())
        return;
    SelectCard(views, dialog.ChosenCard());
}

void PasswordHistoryCommand(Workspace &views)
{
    const NodeHandle card = CurrentCard(views);
    if (card.IsNull())
        return;
    std::vector<OldPassword> history = PasswordHistory(card);
    if (history.empty()) {
        MessageBox::Information(views.window, Texts::kNoOldPasswords);
        return;
    }
    PasswordHistoryDialog dialog(views.window, std::move(history), views.showValues,
                                 views.editingEnabled);
    if (dialog.Show() != QDialog::Accepted || !dialog.Restored())
        return;
    {
        SessionEdit edit(views.session, Texts::kRestoreButton);
        if (!RestoreOldPassword(card, *dialog.Restored(), CurrentDateTimeText()))
            return;
    }
    // The restored password is not actual: under that filter the card stays in the tree.
    if (views.list)
        views.list->RefreshValueList(card, DisplayOf(views));
}
