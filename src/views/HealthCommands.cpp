/*
 * Runs the password report and the password history, each a modal dialog whose outcome is applied
 * to the views after it closes. The report is built in full before its dialog shows, with the
 * breached passwords list opened first when one is set, and a chosen card becomes the tree's
 * current item. The history is read from the current card, and a restore changes that card in one
 * session edit, after which the value list is refreshed.
 */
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
#include "views/SafeView.h"
#include "views/ValueList.h"

#include <QDateTime>

#include <memory>

namespace {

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
    // A card that has no item in the tree leaves the current item as it is.
    if (QTreeWidgetItem *item = views.Tree()->ItemOf(card))
        views.MakeItemCurrent(item);
}

} // namespace

void HealthCommands::ShowPasswordReport()
{
    if (!m_view.Session().IsOpen())
        return;
    // Declared before the report and the dialog, so it outlives both; Build gets null when there
    // is no usable list.
    const std::unique_ptr<BreachList> breaches = OpenBreachList(m_view);
    PasswordReport report = PasswordReport::Build(CardsElement(m_view.Session().Document()),
                                                  QDateTime::currentDateTime(), breaches.get());
    PasswordReportDialog dialog(m_view.Window(), std::move(report), m_view.Switches().showValues);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenCard().IsNull())
        return;
    SelectCard(m_view, dialog.ChosenCard());
}

void HealthCommands::ShowPasswordHistory()
{
    const NodeHandle card = m_view.CurrentCard();
    if (card.IsNull())
        return;
    std::vector<OldPassword> history = PasswordHistory(card);
    if (history.empty()) {
        MessageBox::Information(m_view.Window(), Texts::kNoOldPasswords);
        return;
    }
    PasswordHistoryDialog dialog(m_view.Window(), std::move(history), m_view.Switches().showValues,
                                 m_view.Switches().editing);
    if (dialog.exec() != QDialog::Accepted || !dialog.Restored())
        return;
    {
        // The enclosing block ends the edit before the value list is refreshed; a failed restore
        // leaves by the return and skips the refresh.
        SessionEdit edit(m_view.Session(), Texts::kRestoreButton);
        if (!RestoreOldPassword(card, *dialog.Restored(), CurrentDateTimeText()))
            return;
    }
    // The restored password is not actual: under that filter the card stays in the tree.
    m_view.RefreshValueList();
}
