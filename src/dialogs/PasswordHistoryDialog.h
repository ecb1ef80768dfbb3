#pragma once

#include "dialogs/ModalDialog.h"
#include "document/PasswordHistory.h"

#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;

// A card's old passwords by date, newest first, masked until Show Values is ticked. Copy
// puts the chosen one on the clipboard through the program's secret clipboard; Restore
// closes the dialog with it chosen to become the card's password again.
class PasswordHistoryDialog : public ModalDialog
{
    Q_OBJECT
public:
    // `valuesShown` starts Show Values as the window's switch is; `canRestore` is false
    // while the safe may not be edited.
    PasswordHistoryDialog(QWidget *owner, std::vector<OldPassword> history, bool valuesShown,
                          bool canRestore);

    // The old password Restore chose; null after Close.
    const OldPassword *Restored() const;

private:
    void ShowRows();
    int ChosenRow() const;
    void FollowChoice();
    void Copy();
    void Restore();

    std::vector<OldPassword> m_history;
    bool m_canRestore;
    int m_restored = -1;
    QTreeWidget *m_rows;     // objectName "history"
    QCheckBox *m_showValues; // objectName "showValues"
    QPushButton *m_copy;     // objectName "copy"
    QPushButton *m_restore;  // objectName "restore"
};
