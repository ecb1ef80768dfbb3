// A safe's text, in the code page the input chooses, packed by the real codec into a
// payload whose length field or zlib stream may then be damaged: unpacking must give the
// text back from an intact payload and refuse or cut a damaged one without harm, and the
// text must read the same through UTF-16 and UTF-8.
#include "FuzzSafeInput.h"
#include "FuzzSupport.h"

#include "storage/SafeCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSafeInput input = ReadFuzzSafeInput(data, size);
    const std::optional<QByteArray> textBytes = SafeCodec::UnpackBytes(FuzzPayload(input));
    if (input.damage == FuzzDamage::None && (!textBytes || *textBytes != StoredTextBytes(input)))
        FuzzFail("an intact payload does not give its text back");
    if (!textBytes)
        return 0;
    // Both ways from the code page must agree, as opening reads through UTF-8.
    const QString text = DecodeText(*textBytes, input.codePage);
    const QByteArray utf8 = DecodeTextUtf8(*textBytes, input.codePage);
    if (utf8 != text.toUtf8())
        FuzzFail("the UTF-8 and UTF-16 readings of a payload differ");
    SafeDocument document;
    if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
        return 0;
    ExerciseDocument(document);
    return 0;
}
