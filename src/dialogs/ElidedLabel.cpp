#include "dialogs/ElidedLabel.h"

#include <QResizeEvent>

namespace {

// The widest the label asks to be, in average characters: a long path makes the dialog
// wider up to this, then it is shortened.
constexpr int kWidestCharacters = 60;
constexpr int kNarrowestCharacters = 20;

} // namespace

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ElidedLabel::SetFullText(const QString &text)
{
    m_fullText = text;
    setToolTip(text);
    setAccessibleName(text);
    updateGeometry();
    Elide();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int widest = metrics.averageCharWidth() * kWidestCharacters;
    const int full = metrics.horizontalAdvance(m_fullText) + 2 * margin() + 2;
    return {std::min(widest, full), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * kNarrowestCharacters, sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::Elide()
{
    const int room = contentsRect().width() - 2 * margin();
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(room, 0)));
}
