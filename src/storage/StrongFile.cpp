/*
 * Opens and saves strong safes on disk and translates the codec's errors into those of OpenResult
 * and SaveResult. Opening caps the size, lets StrongCodec decrypt and unpack, and ends in
 * ParsedStrongText, which takes failures as well as texts, so each path builds its result in one
 * place. Saving seals the document's text first and only then takes a FileReplacer through Open,
 * Write, the caller's check and Commit.
 */
#include "storage/StrongFile.h"

#include "storage/FileReplacer.h"
#include "storage/GuardedFile.h"

#include <cerrno>

namespace {

// No strong safe within the text limit comes near this size; a larger file is not read.
constexpr qint64 kLargestFile = kMostSafeFileBytesOfAnyFormat;
// The cap must reach 256 + 32 = 288 MiB: a text that does not compress grows a little, and header
// and tag come on top, yet such a file must still open.
static_assert(kLargestFile >= qint64(StrongCodec::kLargestText) + 32 * 1024 * 1024);

struct [[nodiscard]] FileBytes
{
    OpenError error = OpenError::None;
    QByteArray bytes;
    QString systemText;
};

// At most `most` bytes from the start of the file, read through the guarded descriptor.
FileBytes ReadFile(const QString &path, qint64 most)
{
    GuardedBytes read = GuardedFile::ReadStart(path, most, kLargestFile);
    // An oversized file counts as damaged and carries no system text; the other read errors become
    // CannotOpen with the system's reason.
    if (read.error == GuardedReadError::TooLarge)
        return {OpenError::WrongPasswordOrDamaged, {}, {}};
    if (!read.Ok())
        return {OpenError::CannotOpen, {}, read.systemText};
    return {OpenError::None, std::move(read.bytes), {}};
}

// A StrongError value without a case of its own falls to the default and is reported as a wrong
// password or damage.
OpenError OpenErrorOf(StrongError error)
{
    switch (error) {
    case StrongError::None:
        return OpenError::None;
    case StrongError::NotSafePayload:
    case StrongError::TooLarge:
        return OpenError::NotSafePayload;
    case StrongError::NoKey:
        // The header's parameters are within the limits: the derivation lacked memory.
    case StrongError::OutOfMemory:
        return OpenError::OutOfMemory;
    default:
        // Authentication cannot tell a wrong password from a changed byte, and a damaged
        // header is a damaged file like any other.
        return OpenError::WrongPasswordOrDamaged;
    }
}

// The codec passes on no errno, so the text for a failed derivation is made from ENOMEM; the other
// errors get an empty one.
QString SystemTextOf(StrongError error)
{
    return error == StrongError::NoKey ? qt_error_string(ENOMEM) : QString();
}

OpenResult ParsedStrongText(StrongFileText text)
{
    OpenResult result;
    if (!text.Ok()) {
        result.error = text.error;
        result.systemText = text.systemText;
        return result;
    }
    const DomCode parsed = SafeDocument::ParseUtf8(std::move(text.utf8), &result.document);
    if (parsed != DomCode::Ok) {
        // The parser fills the document directly, so whatever a failed parse left there is
        // replaced by a fresh one.
        result.document = SafeDocument();
        result.error
            = parsed == DomCode::Failed ? OpenError::OutOfMemory : OpenError::NotWellFormed;
        return result;
    }
    // Set only after a successful parse: a failed result carries no key from the file.
    result.key = std::move(text.key);
    return result;
}

} // namespace

bool IsStrongSafeFile(const QString &path)
{
    const GuardedBytes start
        = GuardedFile::ReadStart(path, sizeof StrongCodec::kMagic, kLargestFile);
    return start.Ok() && StrongCodec::HasMagic(start.bytes);
}

StrongFileHeader ReadStrongSafeHeader(const QString &path)
{
    // Reads 57 + 16 = 73 bytes, because ReadHeader refuses anything shorter. In a longer file the
    // last 16 of them are ciphertext, not the tag.
    const FileBytes read = ReadFile(path, StrongCodec::kHeaderSize + StrongCrypto::kTagSize);
    if (read.error != OpenError::None)
        return {read.error, {}, read.systemText};
    StrongHeaderResult header = StrongCodec::ReadHeader(read.bytes);
    if (!header.Ok())
        return {OpenError::WrongPasswordOrDamaged, {}, {}};
    // The values have passed the limits but not the tag, which cannot be checked without the key.
    return {OpenError::None, std::move(header.header), {}};
}

StrongFileText ReadStrongSafeText(const QString &path, const QString &password)
{
    FileBytes read = ReadFile(path, kLargestFile);
    if (read.error != OpenError::None)
        return {read.error, {}, {}, read.systemText};
    StrongTextResult opened = StrongCodec::Open(std::move(read.bytes), password);
    if (!opened.Ok())
        return {OpenErrorOf(opened.error), {}, {}, SystemTextOf(opened.error)};
    // Open sets the key whenever it succeeds, so it can be dereferenced here.
    return {OpenError::None, std::move(opened.utf8), SafeKey::Strong(std::move(*opened.key)), {}};
}

OpenResult OpenStrongSafeFile(const QString &path, const QString &password)
{
    StrongFileText text = ReadStrongSafeText(path, password);
    return ParsedStrongText(std::move(text));
}

OpenResult OpenStrongSafeBytes(QByteArray fileBytes, const QString &password)
{
    // These bytes did not come through ReadFile, so its size cap is applied here.
    if (fileBytes.size() > kLargestFile)
        return ParsedStrongText({OpenError::WrongPasswordOrDamaged, {}, {}, {}});
    StrongTextResult opened = StrongCodec::Open(std::move(fileBytes), password);
    if (!opened.Ok())
        return ParsedStrongText({OpenErrorOf(opened.error), {}, {}, SystemTextOf(opened.error)});
    return ParsedStrongText(
        {OpenError::None, std::move(opened.utf8), SafeKey::Strong(std::move(*opened.key)), {}});
}

OpenResult OpenStrongSafeBytes(QByteArray fileBytes, const StrongKey &key)
{
    if (fileBytes.size() > kLargestFile)
        return ParsedStrongText({OpenError::WrongPasswordOrDamaged, {}, {}, {}});
    const StrongHeaderResult header = StrongCodec::ReadHeader(fileBytes);
    const StrongParameters &parameters = key.Parameters();
    // A key fits only the salt, memory and passes it was derived with, so a mismatch is refused
    // before anything is decrypted.
    if (!header.Ok() || header.header.parameters.salt != parameters.salt
        || header.header.parameters.memoryKiB != parameters.memoryKiB
        || header.header.parameters.passes != parameters.passes)
        return ParsedStrongText({OpenError::WrongPasswordOrDamaged, {}, {}, {}});
    StrongTextResult opened = StrongCodec::OpenWithKey(std::move(fileBytes), key);
    if (!opened.Ok())
        return ParsedStrongText({OpenErrorOf(opened.error), {}, {}, SystemTextOf(opened.error)});
    // The result's key is a default one, Legacy with no password; the key to save under is the one
    // the caller passed in.
    return ParsedStrongText({OpenError::None, std::move(opened.utf8), SafeKey(), {}});
}

SaveResult SaveStrongSafeFile(const SafeDocument &document, const QString &path,
                              const StrongKey &key, const ReplaceCheck &beforeReplace)
{
    QByteArray text = document.XmlUtf8();
    // A text the program could not open again is not written, as in the fixed format.
    if (text.size() > kMostSafeTextBytes) {
        StrongCrypto::Wipe(text);
        return {CodecError::TooLarge, {}};
    }
    const QByteArray file = StrongCodec::Seal(text, key);
    // Wiped before the result is looked at, so the text is gone whether or not sealing worked.
    StrongCrypto::Wipe(text);
    if (file.isEmpty())
        return {CodecError::WriteFailed, {}};
    // The same replacement as the fixed format's: a new safe for its owner's eyes only, a
    // replaced one keeping its mode and owner, and the folder synced after the rename.
    FileReplacer replacer(path);
    if (const std::optional<QString> failed = replacer.Open())
        return {CodecError::WriteFailed, *failed};
    if (const std::optional<QString> failed = replacer.Write(file.constData(), file.size()))
        return {CodecError::WriteFailed, *failed};
    // Asked after the slow writing is done, to keep the gap between the check and the rename
    // short. An empty function counts as consent.
    if (beforeReplace && !beforeReplace())
        return {CodecError::FileChanged, {}};
    if (const std::optional<QString> failed = replacer.Commit())
        return {CodecError::WriteFailed, *failed};
    return {};
}
