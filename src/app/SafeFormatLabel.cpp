#include "app/SafeFormatLabel.h"

#include "resources/Texts.h"
#include "session/SafeSession.h"

SafeFormatLabel::SafeFormatLabel(const SafeSession &session, QWidget *parent)
    : QLabel(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("safeFormat"));
    setTextFormat(Qt::PlainText);
    // A narrow window cuts the text rather than growing for it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
