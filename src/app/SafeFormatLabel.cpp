#include "app/SafeFormatLabel.h"

#include "resources/Texts.h"
#include "session/SafeSession.h"

SafeFormatLabel::SafeFormatLabel(const SafeSession &session, QWidget *parent)
    : QLabel(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("safeFormat"));
    setTextFormat(Qt::PlainText);
    // At the right of the status bar, as wide as its text; the notes of what a command did
    // take the room to its left.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&session, &SafeSession::Opened, this, &SafeFormatLabel::Follow);
    connect(&session, &SafeSession::Closed, this, &SafeFormatLabel::Follow);
    connect(&session, &SafeSession::FormatChanged, this, &SafeFormatLabel::Follow);
    Follow();
}

QString SafeFormatLabel::TextOf(SafeFormat format)
{
    return format == SafeFormat::Strong ? Texts::kStrongFormatStatus : Texts::kLegacyFormatStatus;
}

void SafeFormatLabel::Follow()
{
    if (!m_session.IsOpen()) {
        setText(QString());
        setToolTip(QString());
        return;
    }
    const bool strong = m_session.Format() == SafeFormat::Strong;
    setText(TextOf(m_session.Format()));
    setToolTip(strong ? Texts::kStrongFormatTip : Texts::kLegacyFormatTip);
}
