// Arbitrary text as a safe's XML on its way to the disk: the text a save prints, converted
// to a code page by the encoder saving uses (EncodeXmlUtf8), must read back from those bytes
// as the document that was saved.
#include "FuzzSupport.h"

#include "storage/CodePage.h"

#include <array>

namespace {

constexpr std::array kCodePages = {
    CodePage::Thai874,        CodePage::CentralEuropean1250, CodePage::Cyrillic1251,
    CodePage::Western1252,    CodePage::Greek1253,           CodePage::Turkish1254,
    CodePage::Hebrew1255,     CodePage::Arabic1256,          CodePage::Baltic1257,
    CodePage::Vietnamese1258,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const CodePage page = kCodePages[data[0] % kCodePages.size()];
    SafeDocument document;
    if (SafeDocument::ParseUtf8(FuzzBytes(data + 1, size - 1), &document) != DomCode::Ok)
        return 0;
    const QByteArray utf8 = document.XmlUtf8();
    const std::optional<QByteArray> bytes = EncodeXmlUtf8(utf8, page);
    // A character no reference can stand for where it stands (in a name, a comment) is
    // refused by the save, which then writes nothing.
    if (!bytes)
        return 0;
    SafeDocument reopened;
    if (SafeDocument::ParseUtf8(DecodeTextUtf8(*bytes, page), &reopened) != DomCode::Ok)
        FuzzFail("the saved bytes do not parse when opened");
    CheckReadsBack(document, reopened, "the saved bytes open with other content");
    return 0;
}
