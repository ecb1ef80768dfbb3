#pragma once

#include <QDateTime>
#include <QString>

// The times of a KeePass database: ISO 8601 in KDBX 3.1 and XML exports, base64 of the
// seconds since 0001-01-01 in KDBX 4.
namespace KdbxTime {
// Either form; an invalid time for a text that is neither.
QDateTime Parse(const QString &text);
// The KDBX 4 form.
QString Write(const QDateTime &time);
} // namespace KdbxTime
