/*
 * Holds a column of controls and bounds the size it asks for by the room it is given. The
 * constructor nests the column in an outer layout above a stretch, which takes the spare height
 * until SetColumnGrows turns that round. SetRoom and ShowControls change what the size hints
 * return, so both call updateGeometry to have the surrounding layout ask again.
 */
#include "dialogs/DialogBody.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

DialogBody::DialogBody(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_column(new QVBoxLayout)
{
    setObjectName(QStringLiteral("dialogBody"));
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls, never to the area holding them.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    auto *outer = new QVBoxLayout(m_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_column);
    outer->addStretch(1);
    setWidget(m_content);
    // The dialog's own colour behind the controls, as if there were no scroll area.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
}

void DialogBody::SetRoom(const QSize &room)
{
    m_room = room;
    updateGeometry();
}

void DialogBody::ShowControls()
{
    for (QWidget *control : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // A control hidden on purpose carries the explicit show/hide attribute and stays hidden;
        // one that has merely not been shown yet lacks it and is shown.
        if (!control->isHidden() || !control->testAttribute(Qt::WA_WState_ExplicitShowHide))
            control->show();
    }
    m_content->layout()->invalidate();
    updateGeometry();
}

void DialogBody::SetColumnGrows(bool grows)
{
    auto *outer = static_cast<QVBoxLayout *>(m_content->layout());
    // Item 0 is the column and item 1 the stretch below it; just one of them may take the spare
    // height.
    outer->setStretch(0, grows ? 1 : 0);
    outer->setStretch(1, grows ? 0 : 1);
}

QSize DialogBody::sizeHint() const
{
    return WithScrollBars(m_content->sizeHint().expandedTo(m_content->minimumSizeHint()));
}

QSize DialogBody::minimumSizeHint() const
{
    return WithScrollBars(m_content->minimumSizeHint());
}

bool DialogBody::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int DialogBody::heightForWidth(int width) const
{
    const int needed = m_content->heightForWidth(width);
    return m_room.isValid() ? std::min(needed, m_room.height()) : needed;
}

// For a room of 300 x 400 and controls that need 250 x 600, only the height falls short: the width
// grows by the vertical bar, say 15, and the result is cut to 265 x 400.
QSize DialogBody::WithScrollBars(QSize wanted) const
{
    if (!m_room.isValid())
        return wanted;
    const QSize least = m_content->minimumSizeHint();
    // A bar across takes height, a bar down takes width, when the controls need one.
    if (least.width() > m_room.width())
        wanted.rheight() += horizontalScrollBar()->sizeHint().height();
    if (least.height() > m_room.height())
        wanted.rwidth() += verticalScrollBar()->sizeHint().width();
    return wanted.boundedTo(m_room);
}
