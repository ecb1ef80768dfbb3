#pragma once

#include "storage/CodePage.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// How a safe is spoiled before it is read back.
enum class FuzzDamage {
    None = 0,
    Length = 1,  // the payload's length field claims another length
    Stream = 2,  // a byte of the zlib stream is changed, or the stream is cut
    Padding = 3, // the last block of the ciphertext ends in wrong padding
};

// A fuzz input read as a safe to write: four leading bytes choose the code page, the
// damage, its size and where it strikes; the rest is the safe's text in that code page. The real
// codec then makes the payload and the file from it, so the fuzzer mutates what a safe
// holds, not ciphertext that would nearly never decrypt.
struct FuzzSafeInput
{
    CodePage codePage = kDefaultCodePage;
    FuzzDamage damage = FuzzDamage::None;
    quint8 amount = 0; // the damage's size or bit pattern
    quint8 where = 0;  // where in its stage the damage strikes, in 256ths
    QByteArray textBytes;
};

// The password every seed and every fuzz input is written under.
inline const QString kFuzzPassword = QStringLiteral("test");

FuzzSafeInput ReadFuzzSafeInput(const uint8_t *data, size_t size);
// The payload of the text: its length and zlib stream, with the length or stream damage.
QByteArray FuzzPayload(const FuzzSafeInput &input);
// The payload encrypted under the fuzz password, with the padding damage.
QByteArray FuzzCipher(const FuzzSafeInput &input, const QByteArray &payload);
// The text bytes as an intact payload gives them back: cut at the first zero byte.
QByteArray StoredTextBytes(const FuzzSafeInput &input);
