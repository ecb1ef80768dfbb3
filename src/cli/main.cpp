// coffrel-cli: reads and changes Coffrel safes from the command line.
#include "cli/ClipCommand.h"
#include "cli/CommandLine.h"
#include "security/SecretMemory.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    // Before any password is read: a core dump of this process would hold it.
    static_cast<void>(KeepSecretsInProcess());
    const DecodedArguments decoded = DecodeArguments(argc, argv);
    if (!decoded.status.Ok())
        return ReportFailure(decoded.status);
    const QStringList &arguments = decoded.arguments;
    // Only clip needs the display: every other command runs without one.
    std::unique_ptr<QCoreApplication> application
        = NeedsClipboard(arguments) ? std::make_unique<QGuiApplication>(argc, argv)
                                    : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(COFFREL_VERSION_TEXT));
    // The application took out the options that were its own (-display with clip); the
    // rest is read as UTF-8 again rather than as QCoreApplication::arguments() reads it,
    // which drops a U+FEFF that starts an argument.
    return RunCommandLine(DecodeArguments(argc, argv).arguments);
}
