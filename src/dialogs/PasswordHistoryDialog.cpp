/*
 * Lists old passwords and lets one be copied or picked for restoring. Row numbers in the tree
 * equal indexes in m_history, and the copy and restore paths use that index to fetch the password,
 * never the text of the row, which may be masked. ShowRows rebuilds the rows when the check box
 * changes, and FollowChoice keeps the buttons in step with the current row. Sorting the tree or
 * the vector alone would break this link.
 */
#include "dialogs/PasswordHistoryDialog.h"

#include "clipboard/SecretClipboard.h"
#include "resources/HealthTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

PasswordHistoryDialog::PasswordHistoryDialog(QWidget *owner, std::vector<OldPassword> history,
                                             bool valuesShown, bool canRestore)
    : ModalDialog(owner)
    , m_history(std::move(history))
    , m_canRestore(canRestore)
    , m_rows(new QTreeWidget(this))
    , m_showValues(new QCheckBox(Texts::kShowValuesBox, this))
{
    setWindowTitle(Texts::kPasswordHistoryCaption);
    m_rows->setObjectName(QStringLiteral("history"));
    m_rows->setAccessibleName(Texts::kPasswordHistoryCaption);
    m_rows->setRootIsDecorated(false);
    m_rows->setHeaderLabels({Texts::kHistoryDateColumn, Texts::kHistoryPasswordColumn});
    m_rows->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_showValues->setObjectName(QStringLiteral("showValues"));
    // Set before the signal is connected, so the rows are not built here; the constructor calls
    // ShowRows itself once everything is wired.
    m_showValues->setChecked(valuesShown);
    Body()->addWidget(m_rows);
    Body()->addWidget(m_showValues);

    auto *row = new QHBoxLayout;
    m_copy = AddButton(Texts::kCopyButton, QStringLiteral("copy"), row);
    m_restore = AddButton(Texts::kRestoreButton, QStringLiteral("restore"), row);
    QPushButton *close = AddButton(Texts::kCloseButton, QStringLiteral("close"), row);
    Footer()->addLayout(row);
    for (QPushButton *button : {m_copy, m_restore})
        button->setAutoDefault(false);
    close->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, &PasswordHistoryDialog::Copy);
    connect(m_restore, &QPushButton::clicked, this, &PasswordHistoryDialog::Restore);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_showValues, &QCheckBox::toggled, this, &PasswordHistoryDialog::ShowRows);
    connect(m_rows, &QTreeWidget::currentItemChanged, this, &PasswordHistoryDialog::FollowChoice);
    ShowRows();
    if (m_rows->topLevelItemCount() > 0)
        m_rows->setCurrentItem(m_rows->topLevelItem(0));
    // An empty history never changes the current item, so no signal would arrive to disable Copy
    // and Restore.
    FollowChoice();
}

// The pointer leads into m_history, so it is valid only while the dialog exists. Closing without
// Restore leaves the index at -1 and yields null.
const OldPassword *PasswordHistoryDialog::Restored() const
{
    return m_restored < 0 ? nullptr : &m_history[size_t(m_restored)];
}

void PasswordHistoryDialog::ShowRows()
{
    // Must be read before clear(), which removes the current item along with the rows. On the
    // first call there is none, and the constructor picks the first row instead.
    const int chosen = ChosenRow();
    m_rows->clear();
    for (const OldPassword &old : m_history) {
        // The mask is one fixed text, so it does not give away how long a password is.
        const QString shown = m_showValues->isChecked() ? old.password : Texts::kMaskedValue;
        m_rows->addTopLevelItem(new QTreeWidgetItem({old.dateText, shown}));
    }
    if (chosen >= 0)
        m_rows->setCurrentItem(m_rows->topLevelItem(chosen));
}

// Gives -1 when no row is current; callers test for that before using the number as an index.
int PasswordHistoryDialog::ChosenRow() const
{
    QTreeWidgetItem *item = m_rows->currentItem();
    return item ? m_rows->indexOfTopLevelItem(item) : -1;
}

void PasswordHistoryDialog::FollowChoice()
{
    const bool chosen = ChosenRow() >= 0;
    m_copy->setEnabled(chosen);
    m_restore->setEnabled(chosen && m_canRestore);
}

// Copies the real password even while the row shows the mask.
void PasswordHistoryDialog::Copy()
{
    const int row = ChosenRow();
    if (row >= 0)
        SecretClipboard::Instance().Copy(m_history[size_t(row)].password);
}

// With no row chosen the index becomes -1 again and the dialog stays open.
void PasswordHistoryDialog::Restore()
{
    m_restored = ChosenRow();
    if (m_restored >= 0)
        accept();
}
