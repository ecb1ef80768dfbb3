// Arbitrary bytes as the content of a safe file under a fixed password: decryption,
// unpacking, code page conversion and parsing must reject or accept them without harm.
#include "FuzzSupport.h"

#include "storage/CodePage.h"
#include "storage/SafeCodec.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The password of the seed safes: empty-safe.cfl opens with it.
    static const QString password = QStringLiteral("test");
    const std::optional<QByteArray> payload = SafeCodec::Decrypt(FuzzBytes(data, size), password);
    if (!payload)
        return 0;
    const std::optional<QByteArray> textBytes = SafeCodec::UnpackBytes(*payload);
    if (!textBytes)
        return 0;
    SafeDocument document;
    if (SafeDocument::Parse(DecodeText(*textBytes, kDefaultCodePage), &document) != DomCode::Ok)
        return 0;
    ExerciseDocument(document);
    return 0;
}
