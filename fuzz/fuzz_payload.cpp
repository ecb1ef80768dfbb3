// Arbitrary bytes as a decrypted payload: the length prefix and the zlib stream come from
// the input, so unpacking sees every kind of damage a cut or tampered file can bring.
#include "FuzzSupport.h"

#include "storage/CodePage.h"
#include "storage/SafeCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QByteArray> textBytes = SafeCodec::UnpackBytes(FuzzBytes(data, size));
    if (!textBytes)
        return 0;
    // Both ways from the code page must agree, as opening reads through UTF-8.
    const QString text = DecodeText(*textBytes, kDefaultCodePage);
    const QByteArray utf8 = DecodeTextUtf8(*textBytes, kDefaultCodePage);
    if (utf8 != text.toUtf8())
        FuzzFail("the UTF-8 and UTF-16 readings of a payload differ");
    SafeDocument document;
    if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
        return 0;
    ExerciseDocument(document);
    return 0;
}
