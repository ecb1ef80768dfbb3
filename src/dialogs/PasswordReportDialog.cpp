/*
 * Shows a finished password report as a table and lets the user pick a card to go to. The
 * constructor lays out the widgets and calls ShowRows, which builds the rows through MakeRow and
 * then has ShowPasswords fill in the password column. The check box later calls ShowPasswords
 * alone. Tree rows stand in the same order as m_report.Rows(), and both ShowPasswords and GoToCard
 * rely on that to get from a row to its data, so the tree must not be sorted by itself.
 */
#include "dialogs/PasswordReportDialog.h"

#include "resources/HealthTexts.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Has to match the place of the password among the header labels and in the texts MakeRow passes.
constexpr int kPasswordColumn = 1;
// The width the rows ask for, in average characters, and in pixels when no screen says.
constexpr int kRowCharacters = 90;
constexpr int kWidestRows = 640;

// A negative age stands for an unknown one; 0 is a real age and is shown as a number of days.
QString AgeText(const PasswordReportRow &row)
{
    return row.ageDays < 0 ? Texts::kReportAgeUnknown : Texts::kReportDaysAgo.arg(row.ageDays);
}

} // namespace

PasswordReportDialog::PasswordReportDialog(QWidget *owner, PasswordReport report, bool valuesShown)
    : ModalDialog(owner)
    , m_report(std::move(report))
    , m_counts(new QLabel(this))
    , m_rows(new QTreeWidget(this))
    , m_showValues(new QCheckBox(Texts::kShowValuesBox, this))
{
    setWindowTitle(Texts::kPasswordReportCaption);
    m_counts->setObjectName(QStringLiteral("reportCounts"));
    m_counts->setTextFormat(Qt::PlainText);
    m_counts->setWordWrap(true);
    m_rows->setObjectName(QStringLiteral("report"));
    m_rows->setAccessibleName(Texts::kPasswordReportCaption);
    m_rows->setRootIsDecorated(false);
    m_rows->setHeaderLabels({Texts::kReportCardColumn, Texts::kReportPasswordColumn,
                             Texts::kReportStrengthColumn, Texts::kReportStateColumn,
                             Texts::kReportReusedColumn, Texts::kReportAgeColumn});
    m_rows->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Wide enough for its columns, on a screen with room for them.
    const QScreen *shown = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Nine tenths of the usable width, multiplied before dividing so that integer arithmetic does
    // not turn the fraction into 0. A 1920-pixel screen leaves room for 1728.
    const int room = shown ? shown->availableSize().width() * 9 / 10 : kWidestRows;
    // With characters 7 pixels wide the rows ask for 630, which fits there; a 640-pixel screen
    // allows 576, and that smaller value wins.
    m_rows->setMinimumWidth(std::min(fontMetrics().averageCharWidth() * kRowCharacters, room));
    m_showValues->setObjectName(QStringLiteral("showValues"));
    m_showValues->setChecked(valuesShown);
    Body()->addWidget(m_counts);
    Body()->addWidget(m_rows, 1);
    Body()->addWidget(m_showValues);
    LetBodyGrow();

    auto *row = new QHBoxLayout;
    QPushButton *go = AddButton(Texts::kGoToCardButton, QStringLiteral("goToCard"), row);
    QPushButton *close = AddButton(Texts::kCloseButton, QStringLiteral("close"), row);
    Footer()->addLayout(row);
    go->setDefault(true);
    // ShowRows makes the first row current whenever there is one, so the button needs no later
    // updates.
    go->setEnabled(!m_report.Rows().empty());
    connect(go, &QPushButton::clicked, this, &PasswordReportDialog::GoToCard);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes to the row's card; Enter reaches Go to Card as the default button.
    // Not on activation: a desktop set to open items with one click would close the report
    // at the first click.
    connect(m_rows, &QTreeWidget::itemDoubleClicked, this, &PasswordReportDialog::GoToCard);
    connect(m_showValues, &QCheckBox::toggled, this, &PasswordReportDialog::ShowPasswords);
    ShowRows();
}

// Several problems can apply to one row, and they are listed in this fixed order: a password found
// in breaches that is also weak and reused gets three entries, joined by commas. A row without
// problems gives an empty text.
QString PasswordReportDialog::ProblemsText(const PasswordReportRow &row)
{
    QStringList problems;
    if (row.Breached())
        problems.append(Texts::kReportBreached.arg(row.breachCount));
    if (row.empty)
        problems.append(Texts::kReportEmpty);
    if (row.weak)
        problems.append(Texts::kReportWeak);
    // Group numbers start at 0, so the test must include it; a negative number means the password
    // is not shared.
    if (row.reuseGroup >= 0)
        problems.append(Texts::kReportReused);
    if (row.old)
        problems.append(Texts::kReportOld);
    if (row.notActual)
        problems.append(Texts::kReportNotActual);
    return problems.join(QStringLiteral(", "));
}

// Meant to run once, from the constructor: it appends without clearing, so a second call would
// double the rows and break their match with the report.
void PasswordReportDialog::ShowRows()
{
    const int count = int(m_report.Rows().size());
    m_counts->setText(count == 0 ? Texts::kReportNoCards : m_report.CountsText());
    QList<QTreeWidgetItem *> items;
    items.reserve(count);
    for (int index = 0; index < count; ++index)
        items.append(MakeRow(index));
    m_rows->addTopLevelItems(items);
    if (count > 0)
        m_rows->setCurrentItem(m_rows->topLevelItem(0));
    ShowPasswords();
}

// The item is created without a parent; the tree takes ownership when ShowRows adds it. The
// password text is left empty here because ShowPasswords decides between value and mask.
QTreeWidgetItem *PasswordReportDialog::MakeRow(int index) const
{
    const PasswordReportRow &row = m_report.Rows()[size_t(index)];
    QStringList sharing;
    // SharingWith returns row indexes, which are turned into the paths of the other cards with the
    // same password.
    for (int other : m_report.SharingWith(index))
        sharing.append(PasswordReport::PathText(m_report.Rows()[size_t(other)].path));
    auto *item = new QTreeWidgetItem(QStringList{PasswordReport::PathText(row.path), QString(),
                                                 row.strength, ProblemsText(row),
                                                 sharing.join(QStringLiteral(", ")), AgeText(row)});
    return item;
}

// Changes the texts in place instead of rebuilding the rows, so the current row and the scroll
// position survive the switch.
void PasswordReportDialog::ShowPasswords()
{
    const bool shown = m_showValues->isChecked();
    for (int index = 0; index < m_rows->topLevelItemCount(); ++index) {
        const PasswordReportRow &row = m_report.Rows()[size_t(index)];
        // The condition reads as (shown or empty). An empty password is shown as it is even while
        // the others are masked, since dots would suggest that there is something behind them.
        const QString text = shown || row.empty ? row.password : Texts::kMaskedValue;
        m_rows->topLevelItem(index)->setText(kPasswordColumn, text);
    }
}

void PasswordReportDialog::GoToCard()
{
    QTreeWidgetItem *item = m_rows->currentItem();
    // Once a card is chosen, further calls are ignored, so a repeated click or double-click cannot
    // change the choice or accept the dialog twice.
    if (!item || !m_chosen.IsNull())
        return;
    m_chosen = m_report.Rows()[size_t(m_rows->indexOfTopLevelItem(item))].card;
    accept();
}
