// Arbitrary text as a safe's XML: parsing, the schema access every command uses, and the
// way back to the file (XML text, code page bytes, parsed again) must keep the document.
#include "FuzzSupport.h"

#include "document/MarkupLook.h"
#include "document/PlainMarkup.h"
#include "document/XmlReference.h"
#include "storage/CodePage.h"

#include <QString>

#include <cstring>
#include <optional>
#include <string_view>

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

// What a plain text cannot hold: a '&' that does not begin a readable reference, "]]>",
// a control character other than tab, line feed and carriage return, U+FFFE or U+FFFF.
bool HoldsWhatPlainTextCannot(std::string_view text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return true;
        if (byte == '&' && !IsReadableReference(text.substr(at)))
            return true;
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("]]>") || rest.starts_with("\xEF\xBF\xBE")
            || rest.starts_with("\xEF\xBF\xBF"))
            return true;
    }
    return false;
}

// Where the one pass over a plain text answers, the look at the markup it stands in for
// must find the text plain too and count the same nesting, and the text must hold nothing
// the other checks stop at.
void CheckPlainLook(const QByteArray &utf8)
{
    const std::string_view text(utf8.constData(), size_t(utf8.size()));
    const std::optional<MarkupLook> plain = LookAtPlainMarkup(text);
    if (!plain)
        return;
    if (HoldsWhatPlainTextCannot(text))
        FuzzFail("the one pass over a text lets pass what the checks stop at");
    const MarkupLook full = LookAtMarkup(text);
    if (!full.sure || full.illFormed || full.hasCdata || full.repeatedAttribute
        || full.nesting != plain->nesting)
        FuzzFail("the one pass over a plain text disagrees with the look at its markup");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = InputText(data, size);
    CheckPlainLook(text.toUtf8());
    SafeDocument document;
    if (SafeDocument::Parse(text, &document) != DomCode::Ok)
        return 0;
    ExerciseDocument(document);
    CheckCodePageRoundTrip(document);
    return 0;
}
