#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <utility>

// Keeps the secrets of a running program inside it: turns core dumps off and stops other
// processes of the same user from attaching to it or reading its memory. Both programs
// call it first thing; false when the system refused one of the two steps.
[[nodiscard]] bool KeepSecretsInProcess();

// Overwrites memory so that the compiler cannot leave the stores out.
void WipeMemory(void *data, std::size_t size);
// Overwrites the bytes of the array, its spare room included, then empties it. A buffer
// shared with another array is only let go of: its last owner wipes it.
void WipeBytes(QByteArray &bytes);
// The same for the UTF-16 units of a text.
void WipeText(QString &text);

// A byte array that is wiped when it goes out of scope: for buffers that held a key, a
// password or decrypted text.
class WipedBytes
{
public:
    WipedBytes() = default;
    explicit WipedBytes(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {}
    ~WipedBytes() { WipeBytes(m_bytes); }
    WipedBytes(const WipedBytes &) = delete;
    WipedBytes &operator=(const WipedBytes &) = delete;

    QByteArray &Bytes() { return m_bytes; }
    const QByteArray &Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
