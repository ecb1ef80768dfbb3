#include "dialogs/ModalDialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/DialogBody.h"
#include "dialogs/EditFieldCommands.h"
#include "resources/Texts.h"

namespace {

// The narrowest a dialog comes up, in average characters, so a field is never a sliver.
constexpr int kNarrowestCharacters = 40;
constexpr int kCaptionButtonsWidth = 160;
// The borders a window manager draws around a window, on both sides.
constexpr QSize kWindowBorders(8, 8);

// A masked field never gives its text away, as a line edit's own copy refuses to.
bool IsMasked(const QWidget *field)
{
    const auto *line = qobject_cast<const QLineEdit *>(field);
    return line && line->echoMode() != QLineEdit::Normal;
}

// Ctrl+C and Ctrl+X in a field put the text on the clipboard the program's way, so it is
// marked as a secret and cleared again, like the Edit menu's Copy.
bool CopyKeyPress(QWidget *field, QEvent &event)
{
    auto &key = static_cast<QKeyEvent &>(event);
    const bool copy = key.matches(QKeySequence::Copy);
    const bool cut = key.matches(QKeySequence::Cut);
    if (!copy && !cut)
        return false;
    if (IsMasked(field))
        return true;
    CopySelectionToClipboard(field);
    if (cut)
        DeleteSelection(field);
    return true;
}

QList<ModalDialog::Script> &Scripts()
{
    static QList<ModalDialog::Script> scripts;
    return scripts;
}

bool TakesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->isHidden();
}

// The widgets that Tab visits, in the order the layouts show them.
void CollectTabStops(const QLayout *layout, QList<QWidget *> &stops)
{
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (QWidget *widget = item->widget()) {
            if (TakesTab(widget))
                stops.append(widget);
            else if (widget->layout())
                CollectTabStops(widget->layout(), stops);
        } else if (QLayout *inner = item->layout()) {
            CollectTabStops(inner, stops);
        }
    }
}

void CollectBarStops(const QWidget *bar, QList<QWidget *> &stops)
{
    for (QWidget *child : bar->findChildren<QWidget *>()) {
        if (TakesTab(child))
            stops.append(child);
    }
}

} // namespace

ModalDialog::ModalDialog(QWidget *owner)
    : QDialog(owner)
    , m_frame(new QVBoxLayout(this))
    , m_scroll(new DialogBody(this))
    , m_body(m_scroll->Column())
    , m_footer(new QVBoxLayout)
{
    m_body->setContentsMargins(0, 0, 0, 0);
    m_frame->addWidget(m_scroll, 1);
    m_frame->addLayout(m_footer);
}

void ModalDialog::LetBodyGrow()
{
    m_scroll->SetColumnGrows(true);
}

int ModalDialog::exec()
{
    if (!m_initialized) {
        m_initialized = true;
        Initialize();
    }
    setResult(Rejected);
    if (Scripts().isEmpty()) {
        const DialogCode result = QDialog::exec() == Accepted ? Accepted : Rejected;
        // Without a window manager nobody hands the focus back, and the owner's keys
        // (its shortcuts) would stay dead until a click.
        if (QWidget *owner = parentWidget(); owner && owner->window()->isVisible())
            owner->window()->activateWindow();
        return result;
    }

    // Taken off the queue first, so a dialog that the script opens gets the next script.
    const Script script = Scripts().takeFirst();
    script(*this);
    return result() == Accepted ? Accepted : Rejected;
}

void ModalDialog::QueueScript(Script script)
{
    Scripts().append(std::move(script));
}

int ModalDialog::QueuedScripts()
{
    return Scripts().size();
}

void ModalDialog::ClearScripts()
{
    Scripts().clear();
}

void ModalDialog::accept()
{
    if (AcceptFields())
        QDialog::accept();
}

void ModalDialog::setVisible(bool visible)
{
    if (visible && !isVisible())
        Arrange();
    QDialog::setVisible(visible);
}

void ModalDialog::Arrange()
{
    m_scroll->ShowControls();
    QList<QWidget *> stops;
    CollectTabStops(m_body, stops);
    CollectTabStops(m_footer, stops);
    if (QWidget *bar = m_frame->menuBar())
        CollectBarStops(bar, stops);
    for (qsizetype index = 1; index < stops.size(); ++index)
        setTabOrder(stops[index - 1], stops[index]);
    if (!focusWidget() && !stops.isEmpty())
        stops.constFirst()->setFocus();

    resize(FitScreen());
    // Placed before it is first shown, so it never appears anywhere else first.
    const QRect area = OwnerArea();
    QRect placed(QPoint(), size());
    placed.moveCenter(area.center());
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry();
        placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() - width())));
        placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() - height())));
    }
    move(placed.topLeft());
}

QSize ModalDialog::FitScreen()
{
    // Wide enough for its caption too, beside the buttons a window manager puts there.
    const int captionRoom = fontMetrics().horizontalAdvance(windowTitle()) + kCaptionButtonsWidth;
    const int narrowest = fontMetrics().averageCharWidth() * kNarrowestCharacters;
    const QScreen *shown = screen();
    if (!shown) {
        adjustSize();
        return {std::max({width(), narrowest, captionRoom}), height()};
    }
    // The screen less the caption and borders a window manager puts around the dialog.
    const QSize room = shown->availableSize() - kWindowBorders
                       - QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    m_scroll->SetRoom(QSize());
    m_frame->invalidate();
    const QMargins margins = m_frame->contentsMargins();
    const int rest = m_frame->totalMinimumSize().height() - m_scroll->minimumSizeHint().height();
    m_scroll->SetRoom(QSize(room.width() - margins.left() - margins.right(), room.height() - rest));
    m_frame->invalidate();
    m_frame->activate();
    QSize wanted = m_frame->totalSizeHint();
    wanted.setWidth(std::max({wanted.width(), narrowest, captionRoom}));
    if (m_frame->hasHeightForWidth())
        wanted.setHeight(m_frame->totalHeightForWidth(std::min(wanted.width(), room.width())));
    return wanted.boundedTo(room).expandedTo(minimumSize());
}

QRect ModalDialog::OwnerArea() const
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible())
        return owner->frameGeometry();
    const QScreen *shown = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : QRect();
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    if (field && event->type() == QEvent::KeyPress && CopyKeyPress(field, *event))
        return true;
    if (field && event->type() == QEvent::FocusIn) {
        m_lastFocused = field;
        ShowInputPanel();
    } else if (field && event->type() == QEvent::FocusOut) {
        HideInputPanel();
    }
    return QDialog::eventFilter(watched, event);
}

void ModalDialog::AddOkCancelButtons()
{
    auto *row = new QHBoxLayout;
    QPushButton *ok = AddButton(Texts::kOkButton, QStringLiteral("ok"), row);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ModalDialog::accept);
    QPushButton *cancel = AddButton(Texts::kCancelButton, QStringLiteral("cancel"), row);
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::reject);
    m_footer->addLayout(row);
}

QPushButton *ModalDialog::AddButton(const QString &text, const QString &name, QLayout *row)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

void ModalDialog::WatchInputPanel(QWidget *field)
{
    field->installEventFilter(this);
}

void ModalDialog::NameField(QLabel *label, QWidget *field)
{
    label->setBuddy(field);
    // The label's mnemonic marks a key, not a letter of the name.
    field->setAccessibleName(QString(label->text()).remove(u'&'));
}

void ModalDialog::ShowInputPanel()
{
    QGuiApplication::inputMethod()->show();
}

void ModalDialog::HideInputPanel()
{
    QGuiApplication::inputMethod()->hide();
}
