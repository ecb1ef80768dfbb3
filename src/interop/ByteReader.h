#pragma once

#include <QByteArray>
#include <QtEndian>

// Reads little-endian numbers and byte runs from a buffer; after a read past the end every
// further read gives zeros and Ok() is false.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray &bytes, qsizetype position = 0)
        : m_bytes(bytes)
        , m_position(position)
    {}

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_position >= m_bytes.size(); }
    qsizetype Position() const { return m_position; }

    QByteArray Take(qsizetype count)
    {
        if (!m_ok || count < 0 || count > m_bytes.size() - m_position) {
            m_ok = false;
            return {};
        }
        const QByteArray part = m_bytes.mid(m_position, count);
        m_position += count;
        return part;
    }

    template <typename Number> Number Read()
    {
        const QByteArray part = Take(sizeof(Number));
        return m_ok ? qFromLittleEndian<Number>(part.constData()) : Number(0);
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_position = 0;
    bool m_ok = true;
};

// Appends a little-endian number.
template <typename Number> void AppendLittleEndian(QByteArray *bytes, Number number)
{
    char buffer[sizeof(Number)];
    qToLittleEndian(number, buffer);
    bytes->append(buffer, sizeof(Number));
}
