#include "document/DateTimeWriter.h"

#include "document/PasswordRefresh.h"

DateTimeWriter::DateTimeWriter()
    : m_locale(QLocale::system())
    , m_timeFormat(TimeFormatWithSeconds(m_locale.timeFormat(QLocale::ShortFormat)))
    , m_zone(QTimeZone::systemTimeZone())
{}

QString DateTimeWriter::Text(const QDateTime &when) const
{
    // A zone the time-zone data does not know is left to the C library.
    const QDateTime local = m_zone.isValid() ? when.toTimeZone(m_zone) : when.toLocalTime();
    return m_locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ")
           + m_locale.toString(local.time(), m_timeFormat);
}
