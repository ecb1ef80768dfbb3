/*
 * Looks up passwords by SHA-1 hash in a sorted text file mapped into memory. Open must succeed
 * first: it alone sets m_data, and without that a lookup answers 0. The search runs over byte
 * positions, not line numbers, since counts make the lines differ in length. Lookups only read the
 * mapping, so several threads can share one open list.
 */
#include "health/BreachList.h"

#include "security/SecretMemory.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <cstring>

#include <sys/mman.h>

namespace {

constexpr qint64 kHashDigits = 40;

bool IsHexDigit(char sign)
{
    return (sign >= '0' && sign <= '9') || (sign >= 'a' && sign <= 'f')
           || (sign >= 'A' && sign <= 'F');
}

char UpperHex(char sign)
{
    return sign >= 'a' && sign <= 'f' ? char(sign - 'a' + 'A') : sign;
}

// Whether the text starts with 40 hexadecimal digits, a colon and a digit.
bool StartsWithHashAndCount(const char *data)
{
    // Reads up to index 41 without a bounds check, so the caller must have made sure of 42 bytes:
    // 40 digits, the colon and one digit.
    for (qint64 index = 0; index < kHashDigits; ++index) {
        if (!IsHexDigit(data[index]))
            return false;
    }
    return data[kHashDigits] == ':' && data[kHashDigits + 1] >= '0' && data[kHashDigits + 1] <= '9';
}

} // namespace

BreachList::BreachList(const QString &path)
    : m_file(path)
{}

BreachList::~BreachList()
{
    if (m_data)
        m_file.unmap(reinterpret_cast<uchar *>(const_cast<char *>(m_data)));
}

BreachList::Error BreachList::Open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return Error::CannotOpen;
    m_size = m_file.size();
    if (m_size < kHashDigits + 2)
        return Error::NotAList;
    const char *data = reinterpret_cast<const char *>(m_file.map(0, m_size));
    if (!data)
        return Error::CannotOpen;
    if (!StartsWithHashAndCount(data)) {
        m_file.unmap(reinterpret_cast<uchar *>(const_cast<char *>(data)));
        return Error::NotAList;
    }
    // A search touches a page here and there: reading ahead around each would fill memory
    // with pages no search needs.
    madvise(const_cast<char *>(data), size_t(m_size), MADV_RANDOM);
    // Set only after the checks: the destructor unmaps whatever m_data points to, and a rejected
    // file is already unmapped above.
    m_data = data;
    return Error::None;
}

QString BreachList::ErrorText(Error error) const
{
    if (error == Error::CannotOpen) {
        return QCoreApplication::translate("BreachList", "cannot read the breach list %1: %2")
            .arg(m_file.fileName(), m_file.errorString());
    }
    return QCoreApplication::translate(
               "BreachList", "%1 is not a list of SHA-1 hashes with counts (HASH:COUNT lines)")
        .arg(m_file.fileName());
}

QByteArray BreachList::HashText(const QString &password)
{
    QByteArray utf8 = password.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1);
    // This copy holds the password in clear text, so it is wiped once the hash is taken.
    WipeBytes(utf8);
    return hash.toHex().toUpper();
}

qint64 BreachList::Count(const QString &password) const
{
    return CountOfHash(HashText(password));
}

qint64 BreachList::CountOfHash(const QByteArray &hexHash) const
{
    if (!m_data || hexHash.size() != kHashDigits)
        return 0;
    // The first line whose hash is not below the one sought: the lines from a position
    // on are sorted, so whether that line's hash is below it changes once.
    qint64 low = 0;
    qint64 high = m_size;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        const qint64 start = LineStartFrom(middle);
        // A position with no line start after it counts as not below, which pulls high back
        // towards the last line.
        if (start < m_size && CompareHashAt(start, hexHash) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    const qint64 start = LineStartFrom(low);
    if (start >= m_size || CompareHashAt(start, hexHash) != 0)
        return 0;
    return CountAt(start);
}

qint64 BreachList::LineStartFrom(qint64 position) const
{
    if (position == 0)
        return 0;
    // Starts one byte early so that a position already at a line start yields itself. With a first
    // line of 43 bytes including its line feed, position 43 finds the line feed at 42 and gives
    // 43; position 1 gives 43 too.
    const void *end = std::memchr(m_data + position - 1, '\n', size_t(m_size - position + 1));
    return end ? static_cast<const char *>(end) - m_data + 1 : m_size;
}

int BreachList::CompareHashAt(qint64 lineStart, const QByteArray &hexHash) const
{
    for (qint64 index = 0; index < kHashDigits; ++index) {
        // A last line cut short reads as '\0', which sorts below every digit. In upper case, byte
        // order is hexadecimal order, as '9' comes before 'A'.
        const char sign = lineStart + index < m_size ? UpperHex(m_data[lineStart + index]) : '\0';
        const char sought = UpperHex(hexHash.at(index));
        if (sign != sought)
            return sign < sought ? -1 : 1;
    }
    return 0;
}

qint64 BreachList::CountAt(qint64 lineStart) const
{
    qint64 count = 0;
    // Starts behind the colon and stops at the first sign that is no digit, be it a line feed or a
    // carriage return.
    for (qint64 index = lineStart + kHashDigits + 1; index < m_size; ++index) {
        const char sign = m_data[index];
        if (sign < '0' || sign > '9')
            break;
        count = count * 10 + (sign - '0');
    }
    // A listed hash without a readable count was still seen in a breach.
    return count > 0 ? count : 1;
}
