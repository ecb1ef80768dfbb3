// coffrel-cli: reads and changes Coffrel safes from the command line.
#include "cli/CommandLine.h"
#include "security/SecretMemory.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // Before any password is read: a core dump of this process would hold it.
    static_cast<void>(KeepSecretsInProcess());
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(COFFREL_VERSION_TEXT));
    return RunCommandLine(QCoreApplication::arguments());
}
