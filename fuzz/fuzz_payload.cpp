// A safe's text, in the code page the input chooses, packed by the real codec into a
// payload whose length field or zlib stream may then be damaged: unpacking must give the
// text back from an intact payload and refuse or cut a damaged one without harm, and the
// text read from the code page must be UTF-8 that round-trips through Qt's reading of it.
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
    // Opening reads the code page straight into UTF-8; it must be valid UTF-8.
    const QByteArray utf8 = DecodeTextUtf8(*textBytes, input.codePage);
    if (QString::fromUtf8(utf8).toUtf8() != utf8)
        FuzzFail("a payload read from its code page is not valid UTF-8");
    SafeDocument document;
    if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
        return 0;
    ExerciseDocument(document);
    return 0;
}
