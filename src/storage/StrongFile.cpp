#include "storage/StrongFile.h"

#include "storage/FileReplacer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {

// No strong safe within the text limit comes near this size; a larger file is not read.
constexpr qint64 kLargestFile = qint64(StrongCodec::kLargestText) + 64 * 1024 * 1024;

struct [[nodiscard]] FileBytes
{
    OpenError error = OpenError::None;
    QByteArray bytes;
    QString systemText;
};

FileBytes ReadFile(const QString &path, qint64 most)
{
    if (QFileInfo(path).isDir())
        return {OpenError::CannotOpen, {}, qt_error_string(EISDIR)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {OpenError::CannotOpen, {}, file.errorString()};
    if (file.size() > kLargestFile)
        return {OpenError::WrongPasswordOrDamaged, {}, {}};
    // One buffer the size of what is read; a file that shrank since reads as what is there.
    QByteArray bytes(std::min(file.size(), most), Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read < 0)
        return {OpenError::CannotOpen, {}, file.errorString()};
    bytes.truncate(read);
    return {OpenError::None, std::move(bytes), {}};
}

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
        result.document = SafeDocument();
        result.error
            = parsed == DomCode::Failed ? OpenError::OutOfMemory : OpenError::NotWellFormed;
        return result;
    }
    result.key = std::move(text.key);
    return result;
}

} // namespace

bool IsStrongSafeFile(const QString &path)
{
    if (QFileInfo(path).isDir())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return StrongCodec::HasMagic(file.read(sizeof StrongCodec::kMagic));
}

StrongFileHeader ReadStrongSafeHeader(const QString &path)
{
    const FileBytes read = ReadFile(path, StrongCodec::kHeaderSize + StrongCrypto::kTagSize);
    if (read.error != OpenError::None)
        return {read.error, {}, read.systemText};
    StrongHeaderResult header = StrongCodec::ReadHeader(read.bytes);
    if (!header.Ok())
        return {OpenError::WrongPasswordOrDamaged, {}, {}};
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
    return {OpenError::None, std::move(opened.utf8), SafeKey::Strong(std::move(*opened.key)), {}};
}

OpenResult OpenStrongSafeFile(const QString &path, const QString &password)
{
    StrongFileText text = ReadStrongSafeText(path, password);
    return ParsedStrongText(std::move(text));
}

OpenResult OpenStrongSafeBytes(QByteArray fileBytes, const QString &password)
{
    if (fileBytes.size() > kLargestFile)
        return ParsedStrongText({OpenError::WrongPasswordOrDamaged, {}, {}, {}});
    StrongTextResult opened = StrongCodec::Open(std::move(fileBytes), password);
    if (!opened.Ok())
        return ParsedStrongText({OpenErrorOf(opened.error), {}, {}, SystemTextOf(opened.error)});
    return ParsedStrongText(
        {OpenError::None, std::move(opened.utf8), SafeKey::Strong(std::move(*opened.key)), {}});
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
    if (beforeReplace && !beforeReplace())
        return {CodecError::FileChanged, {}};
    if (const std::optional<QString> failed = replacer.Commit())
        return {CodecError::WriteFailed, *failed};
    return {};
}
