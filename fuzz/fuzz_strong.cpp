// Arbitrary bytes against the strong format. The first byte chooses what the rest is: a
// whole strong safe file opened under the password "test"; a payload that is sealed under a
// fixed key and opened again, which reaches the unpacking that authentication keeps from a
// mutated file; or a safe's text, packed and sealed by the real codec under the fixed key
// and opened again, which reaches the parse behind the cipher. Derivation runs only for the
// least costs, so every run is quick; the limits themselves are checked on every header.
#include "storage/StrongCodec.h"

#include "document/SafeDocument.h"

#include <QString>

#include <cstdlib>

namespace {

constexpr quint32 kCheapestMemoryKiB = 64;
constexpr quint32 kCheapestPasses = 2;

const StrongKey &FixedKey()
{
    static const StrongKey key = StrongKey::FromBytes(
        StrongKey::Bytes{}, StrongParameters{8, 1, QByteArray(StrongParameters::kSaltSize, 's')});
    return key;
}

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

void ParseText(const QByteArray &utf8)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(utf8, &document) != DomCode::Ok)
        return;
    // What a save of the parsed safe writes must open as the same text.
    const QByteArray text = document.XmlUtf8();
    const StrongTextResult reopened
        = StrongCodec::OpenWithKey(StrongCodec::Seal(text, FixedKey()), FixedKey());
    Check(reopened.Ok() && reopened.utf8 == text);
}

void FuzzFile(const QByteArray &file)
{
    const StrongHeaderResult header = StrongCodec::ReadHeader(file);
    if (header.Ok())
        Check(header.header.parameters.WithinLimits());
    if (!header.Ok() || header.header.parameters.memoryKiB > kCheapestMemoryKiB
        || header.header.parameters.passes > kCheapestPasses)
        return;
    const StrongTextResult opened = StrongCodec::Open(file, QStringLiteral("test"));
    Check(opened.Ok() == bool(opened.key));
    if (opened.Ok())
        ParseText(opened.utf8);
}

void FuzzPayload(const QByteArray &payload)
{
    const StrongKey &key = FixedKey();
    const QByteArray nonce(StrongCrypto::kNonceSize, 'n');
    const QByteArray header = StrongCodec::HeaderBytes(key.Parameters(), nonce);
    const StrongTextResult opened = StrongCodec::OpenWithKey(
        header + StrongCrypto::Seal(payload, header, nonce, key.Data()), key);
    Check(opened.Ok() == StrongCodec::UnpackText(payload).Ok());
    if (opened.Ok())
        ParseText(opened.utf8);
}

void FuzzText(const QByteArray &text)
{
    const QByteArray file = StrongCodec::Seal(text, FixedKey());
    if (file.isEmpty())
        return;
    const StrongTextResult opened = StrongCodec::OpenWithKey(file, FixedKey());
    // What the codec sealed opens as it was, unless it is not the UTF-8 the format holds.
    if (opened.Ok() != QByteArrayView(text).isValidUtf8() || (opened.Ok() && opened.utf8 != text))
        std::abort();
    if (opened.Ok())
        ParseText(opened.utf8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        FuzzFile(rest);
        break;
    case 1:
        FuzzPayload(rest);
        break;
    default:
        FuzzText(rest);
        break;
    }
    return 0;
}
