/*
 * Turns base32 text into bytes and back by shifting bits through a small buffer: decoding takes in
 * 5 bits a letter and gives out 8, encoding does the reverse. Decoding reports failure through the
 * result's ok flag and then hands back no bytes.
 */
#include "onetime/Base32.h"

#include "security/SecretMemory.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// The five bits of a base32 letter, or -1 for a character outside the alphabet.
int ValueOf(QChar character)
{
    const char16_t unit = character.toUpper().unicode();
    if (unit >= u'A' && unit <= u'Z')
        return unit - u'A';
    if (unit >= u'2' && unit <= u'7')
        return unit - u'2' + 26;
    return -1;
}

bool IsSeparator(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('-');
}

// Whether a count of letters ends on whole bytes: 8 letters hold 5 bytes, and only 2, 4,
// 5 or 7 letters make a last group of 1 to 4 bytes.
bool IsWholeLength(int letters)
{
    const int rest = letters % 8;
    return rest == 0 || rest == 2 || rest == 4 || rest == 5 || rest == 7;
}

} // namespace

Base32Bytes DecodeBase32(const QString &text)
{
    Base32Bytes result;
    quint32 buffer = 0;
    int bits = 0;
    int letters = 0;
    bool inPadding = false;
    for (const QChar character : text) {
        if (IsSeparator(character))
            continue;
        if (character == QLatin1Char('=')) {
            inPadding = true;
            continue;
        }
        const int value = ValueOf(character);
        if (value < 0 || inPadding) {
            WipeBytes(result.bytes);
            return {};
        }
        // Old bits may fall off the top of the buffer: at most 7 are still waiting when a letter
        // adds its 5.
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        ++letters;
        if (bits >= 8) {
            bits -= 8;
            result.bytes.append(char((buffer >> bits) & 0xff));
        }
    }
    buffer = 0;
    // A text without letters passes with ok set and no bytes, so callers that need a secret must
    // check for that themselves.
    if (!IsWholeLength(letters)) {
        WipeBytes(result.bytes);
        return {};
    }
    result.ok = true;
    return result;
}

QString EncodeBase32(const QByteArray &bytes)
{
    QString text;
    quint32 buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            text.append(QLatin1Char(kAlphabet[(buffer >> bits) & 0x1f]));
        }
    }
    // The leftover bits are filled up with zeros on the right: the byte 0xff gives 31, "7", then
    // its last three bits become 11100, 28, "4".
    if (bits > 0)
        text.append(QLatin1Char(kAlphabet[(buffer << (5 - bits)) & 0x1f]));
    return text;
}
