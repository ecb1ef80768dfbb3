// The command that tells a safe's format: info.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/SafeAccess.h"

#include "storage/StrongFile.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject StrongObject(const StrongHeader &header)
{
    return {{QStringLiteral("format"), QStringLiteral("strong")},
            {QStringLiteral("version"), int(header.version)},
            {QStringLiteral("keyDerivation"), QStringLiteral("Argon2id")},
            {QStringLiteral("memoryKiB"), qint64(header.parameters.memoryKiB)},
            {QStringLiteral("passes"), qint64(header.parameters.passes)},
            {QStringLiteral("lanes"), 1},
            {QStringLiteral("cipher"), QStringLiteral("XChaCha20-Poly1305")}};
}

QJsonObject LegacyObject()
{
    return {{QStringLiteral("format"), QStringLiteral("legacy")},
            {QStringLiteral("keyDerivation"), QStringLiteral("SHA-1")},
            {QStringLiteral("cipher"), QStringLiteral("DES-CBC")}};
}

CliStatus WriteJson(const QJsonObject &object)
{
    return WriteOutput(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))
                       + QLatin1Char('\n'));
}

} // namespace

CliStatus RunInfo(const CommandContext &context)
{
    const QString &path = context.arguments.at(0);
    if (CliStatus readable = CheckSafeReadable(path); !readable.Ok())
        return readable;
    const bool json = context.options.isSet(CliOption::kJson);
    if (!IsStrongSafeFile(path))
        return json ? WriteJson(LegacyObject()) : WriteOutput(CliTexts::kInfoLegacy);
    const StrongFileHeader read = ReadStrongSafeHeader(path);
    // A header that does not read is a damaged file: no password was asked to say so.
    if (read.error == OpenError::WrongPasswordOrDamaged)
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kDamagedHeader.arg(path));
    if (!read.Ok())
        return OpenFailure(read.error, path, read.systemText);
    if (json)
        return WriteJson(StrongObject(read.header));
    const StrongParameters &parameters = read.header.parameters;
    return WriteOutput(CliTexts::kInfoStrong.arg(read.header.version)
                           .arg(parameters.memoryKiB)
                           .arg(parameters.passes));
}
