/*
 * Asks for a card's name and one template out of a table. SetTemplates has to come before
 * Initialize, which fills the list from the table, sizes it and selects the first row.
 * AcceptFields then checks the name and keeps it with the chosen row, to be read through CardName
 * and TemplateIndex. That index is a position in the table, so the list must stay in the table's
 * order.
 */
#include "dialogs/CardAddingDialog.h"

#include "dialogs/MessageBox.h"
#include "dialogs/StorableField.h"
#include "resources/Texts.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The templates the list shows at the least before it scrolls.
constexpr int kFewestRows = 4;

} // namespace

CardAddingDialog::CardAddingDialog(QWidget *owner, GeneratorSettings &settings)
    : EditingDialog(owner, settings, Bar::EditWithPassword)
    , m_nameEdit(new QLineEdit(this))
    , m_templateList(new QTreeWidget(this))
{
    setWindowTitle(Texts::kCardAddingCaption);
    auto *nameLabel = new QLabel(Texts::kCardNameLabel, this);
    nameLabel->setObjectName(QStringLiteral("cardNameLabel"));
    m_nameEdit->setObjectName(QStringLiteral("cardName"));
    m_nameEdit->setMaxLength(kNameLimit);
    NameField(nameLabel, m_nameEdit);
    WatchInputPanel(m_nameEdit);
    auto *templateLabel = new QLabel(Texts::kCardTemplateLabel, this);
    templateLabel->setObjectName(QStringLiteral("cardTemplateLabel"));

    m_templateList->setObjectName(QStringLiteral("templates"));
    m_templateList->setColumnCount(2);
    m_templateList->setHeaderLabels({Texts::kNameColumn, Texts::kDescriptionLabel});
    m_templateList->setColumnWidth(0, 105);
    m_templateList->setColumnWidth(1, 200);
    m_templateList->setRootIsDecorated(false);
    m_templateList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_templateList->setSelectionBehavior(QAbstractItemView::SelectRows);
    NameField(templateLabel, m_templateList);
    // A double click chooses the template and adds the card, as OK does.
    connect(m_templateList, &QTreeWidget::itemDoubleClicked, this, &ModalDialog::accept);

    Body()->addWidget(nameLabel);
    Body()->addWidget(m_nameEdit);
    Body()->addWidget(templateLabel);
    Body()->addWidget(m_templateList, 1);
    AddOkCancelButtons();
    // The template list takes the room the dialog has to spare when it is made larger.
    LetBodyGrow();
}

void CardAddingDialog::SetTemplates(const CardTemplate *table)
{
    // Only the pointer is kept, so the table must live until Initialize has copied its texts into
    // the list.
    m_templates = table;
}

void CardAddingDialog::Initialize()
{
    if (m_templates) {
        // The table carries no count: a row with a null name ends it, and without that row the
        // loop would run past the end. A null summary is allowed and leaves the second column
        // empty.
        for (const CardTemplate *row = m_templates; row->name; ++row) {
            auto *item = new QTreeWidgetItem(m_templateList);
            item->setText(0, QString::fromUtf16(row->name));
            item->setText(1, row->summary ? QString::fromUtf16(row->summary) : QString());
        }
    }
    FitTemplateList();
    // With no table or an empty one there is no first row, and nothing is selected.
    if (QTreeWidgetItem *first = m_templateList->topLevelItem(0)) {
        first->setSelected(true);
        m_templateList->setCurrentItem(first);
    }
    ShowInputPanel();
}

void CardAddingDialog::FitTemplateList()
{
    // Every template and its whole summary in view, without scrolling, where the screen has
    // the room; on a small screen the list scrolls, showing a few at the least.
    QTreeWidget *list = m_templateList;
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Room for the vertical scroll bar is counted even while none shows, so that the columns still
    // fit beside it when the list has to scroll.
    int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < list->columnCount(); ++column) {
        list->resizeColumnToContents(column);
        width += list->columnWidth(column);
    }
    const QTreeWidgetItem *first = list->topLevelItem(0);
    const int row = first ? list->visualItemRect(first).height() : 0;
    const int rowHeight = std::max(row, list->fontMetrics().height());
    // Ten templates give a minimum height of four rows, two templates a minimum of two, so a short
    // list reserves no blank rows.
    const int rows = std::min(kFewestRows, list->topLevelItemCount());
    list->setMinimumSize(width, list->header()->sizeHint().height() + 2 * list->frameWidth()
                                    + rowHeight * rows);
}

bool CardAddingDialog::AcceptFields()
{
    const QString name = m_nameEdit->text();
    if (name.isEmpty()) {
        MessageBox::Information(this, Texts::kEnterCardName);
        m_nameEdit->setFocus();
        return false;
    }
    if (!IsStorableField(this, m_nameEdit, Texts::kCardNameLabel))
        return false;
    // Stored only once both checks have passed, so a refused attempt leaves the earlier name and
    // index as they were.
    m_cardName = name;
    // At most one row can be selected, so the search stops at the first. With none selected the
    // index keeps its value, which is 0 at the start.
    for (int row = 0; row < m_templateList->topLevelItemCount(); ++row) {
        if (m_templateList->topLevelItem(row)->isSelected()) {
            m_templateIndex = row;
            break;
        }
    }
    return true;
}

QWidget *CardAddingDialog::EditTarget() const
{
    // The Edit commands work on the name even while the list has the focus, where the base class
    // would find no text field.
    return m_nameEdit;
}
