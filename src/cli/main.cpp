// coffrel-cli: reads and changes Coffrel safes from the command line.
#include "cli/CommandLine.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(COFFREL_VERSION_TEXT));
    return RunCommandLine(QCoreApplication::arguments());
}
