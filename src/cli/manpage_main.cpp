// Prints the tool's manual page, coffrel-cli(1), made from its command table; the build
// installs what it prints. The page's date is the first argument.
#include "cli/ManPage.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    const QString date = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    const QByteArray page = ManPageText(date).toUtf8();
    if (std::fwrite(page.constData(), 1, static_cast<size_t>(page.size()), stdout)
        != static_cast<size_t>(page.size()))
        return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}
