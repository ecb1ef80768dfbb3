/*
 * Opens a safe from a path or from bytes, and saves or encodes a document, in one of two formats.
 * With a password, the file's magic picks the format to open; when writing, the kind of key picks
 * it. The fixed format runs from ciphertext through payload and code page text to UTF-8 and a
 * parsed document, and a save takes the same stages backwards. A parsed document must pass a
 * nesting check before it is handed out, and a document to be written must pass one first. The
 * public functions turn std::bad_alloc into an OutOfMemory result.
 */
#include "storage/SafeFile.h"

#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"
#include "security/SecretMemory.h"
#include "storage/StrongFile.h"

#include <new>
#include <utility>

namespace {

OpenResult OpenFailure(OpenError error, const QString &systemText = {})
{
    // The document and the key stay as default-made, so a failed open never carries a partly read
    // safe.
    OpenResult result;
    result.error = error;
    result.systemText = systemText;
    return result;
}

OpenError OpenErrorOf(CodecError error)
{
    switch (error) {
    case CodecError::None:
        return OpenError::None;
    case CodecError::CannotOpen:
        return OpenError::CannotOpen;
    case CodecError::TooLarge:
        return OpenError::TooLarge;
    case CodecError::TooDeep:
        return OpenError::TooDeep;
    case CodecError::OutOfMemory:
        return OpenError::OutOfMemory;
    case CodecError::NotSafePayload:
        return OpenError::NotSafePayload;
    // The last three arise only when writing, so an open is not expected to meet them. With no
    // default label, a compiler that checks switches over enums can point out a new CodecError
    // that has no case here.
    case CodecError::WrongPasswordOrDamaged:
    case CodecError::TextNotEncodable:
    case CodecError::WriteFailed:
    case CodecError::FileChanged:
        break;
    }
    return OpenError::WrongPasswordOrDamaged;
}

// Measures the tree as it stands now, since edits may have deepened it after parsing. A depth
// equal to kDeepestNesting still passes, as it does in WithinDepth, so what is saved at the limit
// can be opened again.
bool TooDeepToOpen(const SafeDocument &document)
{
    return ElementDepth(document.RootNode()) > kDeepestNesting;
}

// A document nested deeper than the program can show is refused in either format; such a
// document is not written either, so that a change in memory, which can still be taken
// back, never becomes a file the program cannot open.
OpenResult WithinDepth(OpenResult opened)
{
    if (opened.Ok() && opened.document.ParsedNesting() > kDeepestNesting)
        return OpenFailure(OpenError::TooDeep);
    return opened;
}

// Empties the caller's payload, on failure too, so the caller must not use it afterwards.
OpenResult OpenDecrypted(WipedBytes &payload, const QString &password, CodePage codePage)
{
    // Each stage's buffer goes as soon as the next one holds the text: a safe of ten
    // thousand cards is megabytes at every stage.
    UnpackBytesResult textBytes = SafeCodec::UnpackPayload(payload.Bytes());
    WipeBytes(payload.Bytes());
    if (!textBytes.Ok())
        return OpenFailure(OpenErrorOf(textBytes.error));
    WipedBytes text(std::move(textBytes.bytes));
    // The document keeps these bytes as its own and overwrites them when it goes.
    QByteArray utf8 = DecodeTextUtf8(text.Bytes(), codePage);
    WipeBytes(text.Bytes());

    OpenResult result;
    const DomCode parsed = SafeDocument::ParseUtf8(std::move(utf8), &result.document);
    // Only Failed is taken as a lack of memory; every other code but Ok blames the text.
    if (parsed == DomCode::Failed)
        return OpenFailure(OpenError::OutOfMemory);
    if (parsed != DomCode::Ok)
        return OpenFailure(OpenError::NotWellFormed);
    result.key = SafeKey::Legacy(password);
    return WithinDepth(std::move(result));
}

OpenResult OpenFile(const QString &path, const QString &password, CodePage codePage)
{
    // This test must come first: the fixed format has no magic of its own, so any other file is
    // simply decrypted as one.
    if (IsStrongSafeFile(path))
        return WithinDepth(OpenStrongSafeFile(path, password));
    const SafeCodec codec(codePage);
    WipedBytes buffer;
    // Refuses a folder, a pipe or an oversized file before anything is read, and leaves the buffer
    // alone. The size itself is not used: Decode checks the file again on the descriptor it reads
    // from, so a file swapped between the two calls is still held to the bound.
    const CodecResult size = codec.Run(CodecDirection::SizeQuery, password, path, buffer.Bytes());
    if (!size.Ok())
        return OpenFailure(OpenErrorOf(size.error), size.systemText);
    const CodecResult decoded = codec.Run(CodecDirection::Decode, password, path, buffer.Bytes());
    if (!decoded.Ok())
        return OpenFailure(OpenErrorOf(decoded.error), decoded.systemText);
    return OpenDecrypted(buffer, password, codePage);
}

OpenResult OpenBytes(QByteArray fileBytes, const QString &password, CodePage codePage)
{
    if (StrongCodec::HasMagic(fileBytes))
        return WithinDepth(OpenStrongSafeBytes(std::move(fileBytes), password));
    // The same bound the path route gets from SafeCodec, 268435456 + 268435 + 4096 = 268707987
    // bytes. It comes after the magic test because it belongs to the fixed format.
    if (fileBytes.size() > kMostSafeFileBytes)
        return OpenFailure(OpenError::TooLarge);
    std::optional<QByteArray> decrypted = SafeCodec::Decrypt(fileBytes, password);
    // Lets go of the ciphertext before unpacking and parsing make buffers of their own.
    fileBytes = QByteArray();
    if (!decrypted)
        return OpenFailure(OpenError::WrongPasswordOrDamaged);
    WipedBytes payload(std::move(*decrypted));
    return OpenDecrypted(payload, password, codePage);
}

// The fixed format's payload of a document: its text in the code page, packed. `payload` is
// a wiping buffer of the caller's, which cannot be handed back by value.
CodecError PackLegacyPayload(const SafeDocument &document, CodePage codePage, WipedBytes &payload)
{
    WipedBytes utf8(document.XmlUtf8());
    std::optional<QByteArray> textBytes = EncodeXmlUtf8(utf8.Bytes(), codePage);
    WipeBytes(utf8.Bytes());
    if (!textBytes)
        return CodecError::TextNotEncodable;
    WipedBytes text(std::move(*textBytes));
    // A text the program could not open again is not written.
    if (text.Bytes().size() > kMostSafeTextBytes)
        return CodecError::TooLarge;
    payload.Bytes() = SafeCodec::PackBytes(text.Bytes());
    WipeBytes(text.Bytes());
    // The size was checked above, so an empty payload here means that compression failed. Even an
    // empty text packs to at least its 4-byte length field.
    return payload.Bytes().isEmpty() ? CodecError::WriteFailed : CodecError::None;
}

SaveResult SaveFile(const SafeDocument &document, const QString &path, const QString &password,
                    CodePage codePage, const ReplaceCheck &beforeReplace)
{
    WipedBytes payload;
    if (const CodecError packed = PackLegacyPayload(document, codePage, payload);
        packed != CodecError::None) {
        return {packed, {}};
    }
    const SafeCodec codec(codePage);
    const CodecResult written = codec.Write(password, path, payload.Bytes(), beforeReplace);
    return {written.error, written.systemText};
}

EncodedSafe EncodeLegacy(const SafeDocument &document, const QString &password, CodePage codePage)
{
    WipedBytes payload;
    if (const CodecError packed = PackLegacyPayload(document, codePage, payload);
        packed != CodecError::None) {
        return {packed, {}};
    }
    // Padding always adds 1 to 8 bytes: a payload of 20 bytes gives 24, and one of 24 gives 32.
    return {CodecError::None, SafeCodec::Encrypt(payload.Bytes(), password)};
}

EncodedSafe EncodeStrong(const SafeDocument &document, const StrongKey &key)
{
    QByteArray text = document.XmlUtf8();
    if (text.size() > kMostSafeTextBytes) {
        StrongCrypto::Wipe(text);
        return {CodecError::TooLarge, {}};
    }
    QByteArray file = StrongCodec::Seal(text, key);
    // The text is wiped before the result is looked at, so a failed seal leaves no plain copy in
    // this buffer either.
    StrongCrypto::Wipe(text);
    if (file.isEmpty())
        return {CodecError::WriteFailed, {}};
    return {CodecError::None, std::move(file)};
}

OpenResult OpenBytesWithKey(QByteArray fileBytes, const SafeKey &key, CodePage codePage)
{
    const StrongKey *strong = key.Strong();
    // A password key does not tie the file to the fixed format: OpenBytes still looks for the
    // magic and can open a strong safe with that password.
    if (!strong)
        return OpenBytes(std::move(fileBytes), key.Password(), codePage);
    if (!StrongCodec::HasMagic(fileBytes))
        return OpenFailure(OpenError::WrongPasswordOrDamaged);
    OpenResult opened = WithinDepth(OpenStrongSafeBytes(std::move(fileBytes), *strong));
    // The caller's key goes into the result, so later saves use the same one; a failed open keeps
    // its empty key.
    if (opened.Ok())
        opened.key = key;
    return opened;
}

} // namespace

OpenResult OpenSafeBytes(QByteArray fileBytes, const SafeKey &key, CodePage codePage)
{
    try {
        return OpenBytesWithKey(std::move(fileBytes), key, codePage);
    } catch (const std::bad_alloc &) {
        return OpenFailure(OpenError::OutOfMemory);
    }
}

EncodedSafe EncodeSafeFile(const SafeDocument &document, const SafeKey &key, CodePage codePage)
{
    try {
        // Checked before either format is chosen, so both refuse the same documents.
        if (TooDeepToOpen(document))
            return {CodecError::TooDeep, {}};
        if (const StrongKey *strong = key.Strong())
            return EncodeStrong(document, *strong);
        return EncodeLegacy(document, key.Password(), codePage);
    } catch (const std::bad_alloc &) {
        return {CodecError::OutOfMemory, {}};
    }
}

OpenResult OpenSafeFile(const QString &path, const QString &password, CodePage codePage)
{
    try {
        return OpenFile(path, password, codePage);
    } catch (const std::bad_alloc &) {
        return OpenFailure(OpenError::OutOfMemory);
    }
}

OpenResult OpenSafeBytes(QByteArray fileBytes, const QString &password, CodePage codePage)
{
    try {
        return OpenBytes(std::move(fileBytes), password, codePage);
    } catch (const std::bad_alloc &) {
        return OpenFailure(OpenError::OutOfMemory);
    }
}

SaveResult SaveSafeFile(const SafeDocument &document, const QString &path, const SafeKey &key,
                        CodePage codePage, const ReplaceCheck &beforeReplace)
{
    try {
        // Refused before any file is opened for writing, so the safe on disk stays as it was.
        if (TooDeepToOpen(document))
            return {CodecError::TooDeep, {}};
        if (const StrongKey *strong = key.Strong())
            return SaveStrongSafeFile(document, path, *strong, beforeReplace);
        return SaveFile(document, path, key.Password(), codePage, beforeReplace);
    } catch (const std::bad_alloc &) {
        return {CodecError::OutOfMemory, {}};
    }
}
