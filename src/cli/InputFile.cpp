#include "cli/InputFile.h"

#include "cli/CliTexts.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

InputBytes ReadStandardInput()
{
    if (PasswordsFromStandardInput()) {
        if (CliStatus terminal = ReadPasswordsFromTerminal(); !terminal.Ok())
            return {terminal, {}};
    }
    QByteArray bytes;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(count));
    if (std::ferror(stdin) != 0)
        return {OpenFailure(OpenError::CannotOpen, CliTexts::kStandardInputName, QString()), {}};
    return {CliStatus::Success(), bytes};
}

} // namespace

bool IsStandardInput(const QString &path)
{
    return path == QLatin1String("-");
}

InputBytes ReadInputFile(const QString &path)
{
    if (IsStandardInput(path))
        return ReadStandardInput();
    QFile file(path);
    if (QFileInfo(path).isDir())
        return {OpenFailure(OpenError::CannotOpen, path, CliTexts::kIsFolder), {}};
    if (!file.open(QIODevice::ReadOnly))
        return {OpenFailure(OpenError::CannotOpen, path, file.errorString()), {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {OpenFailure(OpenError::CannotOpen, path, file.errorString()), {}};
    return {CliStatus::Success(), bytes};
}

QString InputName(const QString &path)
{
    return IsStandardInput(path) ? CliTexts::kStandardInputName : path;
}
