#pragma once

#include "dialogs/ModalDialog.h"
#include "health/PasswordReport.h"

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The report of every password of the safe: the counts at the top, then one row per card,
// worst first, with its strength, its problems (breached, empty, weak, reused, old, not
// actual), the cards sharing its password and when it last changed. Passwords show only
// while Show Values is ticked. Go to Card, a double-click or Enter closes the report with
// the row's card chosen, for the window to select in its tree.
class PasswordReportDialog : public ModalDialog
{
    Q_OBJECT
public:
    PasswordReportDialog(QWidget *owner, PasswordReport report, bool valuesShown);

    // The card of the row the user went to; null after Close.
    NodeHandle ChosenCard() const { return m_chosen; }
    // The problems of a row in words: "breached 3 times, weak, reused, older than a year".
    [[nodiscard]] static QString ProblemsText(const PasswordReportRow &row);

private:
    void ShowRows();
    void ShowPasswords();
    QTreeWidgetItem *MakeRow(int index) const;
    void GoToCard();

    PasswordReport m_report;
    NodeHandle m_chosen;
    QLabel *m_counts;        // objectName "reportCounts"
    QTreeWidget *m_rows;     // objectName "report"
    QCheckBox *m_showValues; // objectName "showValues"
};
