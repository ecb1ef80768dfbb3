// Arbitrary text as a card's one-time password value, and as a base32 secret: reading it
// must not fail on any text, every code has the digits the URI names, and a one-time
// password written back as a URI reads back as the same one.
#include "FuzzSupport.h"

#include "onetime/Base32.h"
#include "onetime/OtpauthUri.h"

#include <QString>

namespace {

bool SamePassword(const OneTimePassword &left, const OneTimePassword &right)
{
    return left.Secret() == right.Secret() && left.Algorithm() == right.Algorithm()
           && left.Digits() == right.Digits() && left.Period() == right.Period()
           && left.Label() == right.Label() && left.Issuer() == right.Issuer();
}

void CheckCode(const OneTimePassword &password, qint64 time)
{
    const QString code = password.Code(time);
    if (code.size() != password.Digits())
        FuzzFail("a code has other digits than its URI names");
    for (const QChar character : code) {
        if (!character.isDigit())
            FuzzFail("a code holds a character that is no digit");
    }
    const int left = password.SecondsLeft(time);
    if (left < 1 || left > password.Period())
        FuzzFail("the seconds left are outside the period");
}

void CheckWrittenBack(const OneTimePassword &password)
{
    const OtpauthParse again = ParseOtpauthUri(OtpauthUri(password));
    if (!again.Ok())
        FuzzFail("a written URI does not read back");
    if (!SamePassword(again.password, password))
        FuzzFail("a written URI reads back as another one-time password");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    const OtpauthParse parsed = ParseOtpauthUri(text);
    if (parsed.Ok()) {
        qint64 time = 0;
        for (const char byte : bytes.left(8))
            time = (time << 8) | quint8(byte);
        CheckCode(parsed.password, time & 0x7fffffffffffffff);
        CheckWrittenBack(parsed.password);
    }
    const Base32Bytes secret = DecodeBase32(text);
    if (secret.ok && DecodeBase32(EncodeBase32(secret.bytes)).bytes != secret.bytes)
        FuzzFail("base32 written back reads as other bytes");
    const OtpauthParse made = OneTimePasswordFromSecret(text, 6, 30, text.left(40));
    if (made.Ok())
        CheckWrittenBack(made.password);
    return 0;
}
