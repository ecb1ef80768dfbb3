/*
 * Unpacks a payload and converts its text to UTF-8, wiping the payload before the conversion
 * starts and reporting a failed allocation there as OutOfMemory.
 */
#include "storage/SafeTextUtf8.h"

#include "security/SecretMemory.h"

#include <new>

UnpackBytesResult UnpackTextUtf8(QByteArray payload, CodePage codePage)
{
    UnpackBytesResult unpacked = SafeCodec::UnpackPayload(payload);
    WipeBytes(payload);
    if (!unpacked.Ok())
        return unpacked;
    WipedBytes textBytes(std::move(unpacked.bytes));
    try {
        return {CodecError::None, DecodeTextUtf8(textBytes.Bytes(), codePage)};
    } catch (const std::bad_alloc &) {
        return {CodecError::OutOfMemory, {}};
    }
}
