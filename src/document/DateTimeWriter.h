#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Writes moments as DateTimeText does (the local short date and the local time with
// seconds, joined by ", "), looking the locale's formats and the local time zone up once:
// an import dates tens of thousands of old passwords.
class DateTimeWriter
{
public:
    DateTimeWriter();

    [[nodiscard]] QString Text(const QDateTime &when) const;

private:
    QLocale m_locale;
    QString m_timeFormat;
    QTimeZone m_zone;
};
