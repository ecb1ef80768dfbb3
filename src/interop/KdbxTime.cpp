/*
 * Converts between QDateTime and the text forms of a KDBX time, with UTC throughout.
 */
#include "interop/KdbxTime.h"

#include <QTimeZone>
#include <QtEndian>

namespace KdbxTime {

namespace {
const QDateTime &Epoch()
{
    static const QDateTime kEpoch(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return kEpoch;
}
} // namespace

QDateTime Parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Standard base64 has no hyphen, so one marks an ISO date.
    if (trimmed.contains(u'-'))
        return QDateTime::fromString(trimmed, Qt::ISODate).toUTC();
    const QByteArray bytes = QByteArray::fromBase64(trimmed.toLatin1());
    if (bytes.size() != 8)
        return {};
    // For example, 62135596800 seconds lead to 1970-01-01.
    return Epoch().addSecs(qFromLittleEndian<qint64>(bytes.constData()));
}

QString Write(const QDateTime &time)
{
    // An invalid time is written as the current one.
    const QDateTime valid = time.isValid() ? time : QDateTime::currentDateTimeUtc();
    char bytes[8];
    qToLittleEndian<qint64>(Epoch().secsTo(valid), bytes);
    return QString::fromLatin1(QByteArray(bytes, 8).toBase64());
}

} // namespace KdbxTime
