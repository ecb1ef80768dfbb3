#include "storage/SafeFile.h"

#include "storage/StrongFile.h"

#include <utility>

namespace {

OpenResult OpenFailure(OpenError error, const QString &systemText = {})
{
    OpenResult result;
    result.error = error;
    result.systemText = systemText;
    return result;
}

OpenResult OpenPayload(QByteArray payload, const QString &password, CodePage codePage)
{
    // Each stage's buffer goes as soon as the next one holds the text: a safe of ten
    // thousand cards is megabytes at every stage.
    std::optional<QByteArray> textBytes = SafeCodec::UnpackBytes(std::exchange(payload, {}));
    if (!textBytes)
        return OpenFailure(OpenError::NotSafePayload);
    QByteArray utf8 = DecodeTextUtf8(*textBytes, codePage);
    textBytes.reset();

    OpenResult result;
    if (SafeDocument::ParseUtf8(std::move(utf8), &result.document) != DomCode::Ok)
        return OpenFailure(OpenError::NotWellFormed);
    result.key = SafeKey::Legacy(password);
    return result;
}

} // namespace

OpenResult OpenSafeFile(const QString &path, const QString &password, CodePage codePage)
{
    if (IsStrongSafeFile(path))
        return OpenStrongSafeFile(path, password);
    const SafeCodec codec(codePage);
    QByteArray buffer;
    const CodecResult size = codec.Run(CodecDirection::SizeQuery, password, path, buffer);
    if (!size.Ok())
        return OpenFailure(OpenError::CannotOpen, size.systemText);
    const CodecResult decoded = codec.Run(CodecDirection::Decode, password, path, buffer);
    if (decoded.error == CodecError::CannotOpen)
        return OpenFailure(OpenError::CannotOpen, decoded.systemText);
    if (!decoded.Ok())
        return OpenFailure(OpenError::WrongPasswordOrDamaged, decoded.systemText);
    return OpenPayload(std::move(buffer), password, codePage);
}

OpenResult OpenSafeBytes(QByteArray fileBytes, const QString &password, CodePage codePage)
{
    if (StrongCodec::HasMagic(fileBytes))
        return OpenStrongSafeBytes(std::move(fileBytes), password);
    std::optional<QByteArray> payload = SafeCodec::Decrypt(fileBytes, password);
    fileBytes = QByteArray();
    if (!payload)
        return OpenFailure(OpenError::WrongPasswordOrDamaged);
    return OpenPayload(std::move(*payload), password, codePage);
}

SaveResult SaveSafeFile(const SafeDocument &document, const QString &path, const QString &password,
                        CodePage codePage)
{
    return SaveSafeFile(document, path, password, codePage, {});
}

SaveResult SaveSafeFile(const SafeDocument &document, const QString &path, const QString &password,
                        CodePage codePage, const ReplaceCheck &beforeReplace)
{
    std::optional<QByteArray> textBytes = EncodeXmlUtf8(document.XmlUtf8(), codePage);
    if (!textBytes)
        return {CodecError::TextNotEncodable, {}};
    QByteArray payload = SafeCodec::PackBytes(*textBytes);
    textBytes.reset();
    if (payload.isEmpty())
        return {CodecError::WriteFailed, {}};

    const SafeCodec codec(codePage);
    const CodecResult written = codec.Write(password, path, payload, beforeReplace);
    return {written.error, written.systemText};
}

SaveResult SaveSafeFile(const SafeDocument &document, const QString &path, const SafeKey &key,
                        CodePage codePage, const ReplaceCheck &beforeReplace)
{
    if (const StrongKey *strong = key.Strong())
        return SaveStrongSafeFile(document, path, *strong, beforeReplace);
    return SaveSafeFile(document, path, key.Password(), codePage, beforeReplace);
}
