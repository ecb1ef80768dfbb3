// The command that tells a safe's format: info.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/SafeAccess.h"

#include "interop/KdbxHeader.h"
#include "storage/StrongFile.h"

#include <QFile>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Version, memory and passes come from the header and are converted to integer types that
// QJsonValue takes. The other entries, `lanes` among them, are fixed here.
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

// The compact form puts the object on one line, and the added line break ends it.
CliStatus WriteJson(const QJsonObject &object)
{
    return WriteOutput(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))
                       + QLatin1Char('\n'));
}

// A KeePass database is no safe of either format: say what it is and how it comes in.
CliStatus RefuseKeePassDatabase(const QString &path)
{
    // Success here means only that no KeePass database was recognised. A file that does not open
    // also passes, and is left to the later steps of RunInfo.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CliStatus::Success();
    KdbxHeader header;
    const QByteArray start = file.read(64 * 1024);
    if (!KdbxHeader::IsKdbx(start))
        return CliStatus::Success();
    // The version is added to the message unless it is an unsupported one: major 4 and minor 1
    // give " (KDBX 4.1)".
    const KdbxError error = KdbxHeader::Read(start, &header);
    const QString version
        = error == KdbxError::UnsupportedVersion
              ? QString()
              : QStringLiteral(" (KDBX %1.%2)").arg(header.major).arg(header.minor);
    return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kInfoKeePass.arg(path, version));
}

} // namespace

// The order of the checks matters. Whatever is not a strong safe is described as a legacy one, so
// an unreadable file and a KeePass database must be turned away before IsStrongSafeFile is asked.
CliStatus RunInfo(const CommandContext &context)
{
    const QString &path = context.arguments.at(0);
    if (CliStatus readable = CheckSafeReadable(path); !readable.Ok())
        return readable;
    if (const CliStatus keePass = RefuseKeePassDatabase(path); !keePass.Ok())
        return keePass;
    const bool json = context.options.isSet(CliOption::kJson);
    if (!IsStrongSafeFile(path))
        return json ? WriteJson(LegacyObject()) : WriteOutput(CliTexts::kInfoLegacy);
    const StrongFileHeader read = ReadStrongSafeHeader(path);
    // A header that does not read is a damaged file: no password was asked to say so.
    if (read.error == OpenError::WrongPasswordOrDamaged)
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kDamagedHeader.arg(path));
    // The remaining errors go through StoreFailure, which is given the system's own text along
    // with the path.
    if (!read.Ok())
        return StoreFailure({StoreErrorOf(read.error), read.systemText, {}}, path);
    if (json)
        return WriteJson(StrongObject(read.header));
    const StrongParameters &parameters = read.header.parameters;
    return WriteOutput(CliTexts::kInfoStrong.arg(read.header.version)
                           .arg(parameters.memoryKiB)
                           .arg(parameters.passes));
}
