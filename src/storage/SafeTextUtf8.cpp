/*
 * Unpacks a payload and converts its text to UTF-8, passing a failed unpack on as nullopt.
 */
#include "storage/SafeTextUtf8.h"

#include "storage/SafeCodec.h"

std::optional<QByteArray> UnpackTextUtf8(QByteArray payload, CodePage codePage)
{
    std::optional<QByteArray> textBytes = SafeCodec::UnpackBytes(payload);
    payload = QByteArray();
    if (!textBytes)
        return std::nullopt;
    QByteArray utf8 = DecodeTextUtf8(*textBytes, codePage);
    return utf8;
}
