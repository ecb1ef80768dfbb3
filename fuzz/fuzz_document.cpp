// Arbitrary text as a safe's XML: parsing, the schema access every command uses, and the
// way back to the file (XML text, code page bytes, parsed again) must keep the document.
#include "FuzzSupport.h"

#include "storage/CodePage.h"

#include <QString>

#include <cstring>

namespace {

// The first byte picks how the rest becomes text: UTF-8 as from a file, or raw UTF-16
// units, which can hold the unpaired surrogates that a UTF-8 reading never gives.
QString InputText(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    const QByteArray rest = FuzzBytes(data + 1, size - 1);
    if ((data[0] & 1) == 0)
        return QString::fromUtf8(rest);
    // Copied rather than cast: the input is not aligned for 16-bit units.
    QString text(rest.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), rest.constData(), size_t(text.size()) * sizeof(QChar));
    return text;
}

// Saving writes the XML text in the code page; opening reads it back. Where the code page
// takes the text, the reopened document must be the one that was saved.
void CheckCodePageRoundTrip(const SafeDocument &document)
{
    const std::optional<QByteArray> bytes = EncodeXmlUtf8(document.XmlUtf8(), kDefaultCodePage);
    if (!bytes)
        return;
    SafeDocument reopened;
    if (SafeDocument::ParseUtf8(DecodeTextUtf8(*bytes, kDefaultCodePage), &reopened) != DomCode::Ok)
        FuzzFail("a saved document does not parse when opened");
    CheckReadsBack(document, reopened,
                   "a document saved in the code page opens with other content");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SafeDocument document;
    if (SafeDocument::Parse(InputText(data, size), &document) != DomCode::Ok)
        return 0;
    ExerciseDocument(document);
    CheckCodePageRoundTrip(document);
    return 0;
}
