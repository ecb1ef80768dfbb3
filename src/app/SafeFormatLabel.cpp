#include "app/SafeFormatLabel.h"

#include "resources/Texts.h"
#include "session/SafeSession.h"

SafeFormatLabel::SafeFormatLabel(const SafeSession &session, QWidget *parent)
    : QLabel(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("safeFormat"));
    setTextFormat(Qt::PlainText);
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
    setText(m_session.IsOpen() ? TextOf(m_session.Format()) : QString());
    setToolTip(text());
}
