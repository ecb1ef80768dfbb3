#include "cli/InputFile.h"

#include "cli/CliTexts.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"
#include "storage/GuardedFile.h"
#include "storage/SafeCodec.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// UTF-8 takes at most three bytes for a character a code page byte stands for, and a
// character reference at most ten: a larger file cannot become a safe.
constexpr qint64 kMostInputBytes = kMostSafeTextBytes * 10;

InputBytes ReadStandardInput()
{
    if (PasswordsFromStandardInput()) {
        if (CliStatus terminal = ReadPasswordsFromTerminal(); !terminal.Ok())
            return {terminal, {}};
    }
    QByteArray bytes;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        bytes.append(buffer, static_cast<qsizetype>(count));
        if (bytes.size() > kMostInputBytes)
            return {StoreFailure({StoreError::TooLarge, {}, {}}, CliTexts::kStandardInputName), {}};
    }
    if (std::ferror(stdin) != 0)
        return {StoreFailure({StoreError::CannotOpen, {}, {}}, CliTexts::kStandardInputName), {}};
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
    // Read through the same guard as a safe: a folder, a pipe or a device is refused at
    // once (standard input is "-"), and a file over the bound before any of it is read.
    GuardedBytes file = GuardedFile::Read(path, kMostInputBytes);
    if (file.error == GuardedReadError::TooLarge)
        return {StoreFailure({StoreError::TooLarge, {}, {}}, path), {}};
    if (QFileInfo(path).isDir())
        return {StoreFailure({StoreError::CannotOpen, kFolderReason, {}}, path), {}};
    if (!file.Ok())
        return {StoreFailure({StoreError::CannotOpen, file.systemText, {}}, path), {}};
    return {CliStatus::Success(), std::move(file.bytes)};
}

QString InputName(const QString &path)
{
    return IsStandardInput(path) ? CliTexts::kStandardInputName : path;
}
