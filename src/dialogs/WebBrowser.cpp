#include "dialogs/WebBrowser.h"

#include <QDesktopServices>
#include <QProcess>

#include <array>

const char WebBrowser::kCommandVariable[] = "COFFREL_BROWSER";

namespace {

// Addresses a browser or mail program shows; none of them runs anything on this computer.
constexpr std::array<QLatin1StringView, 6> kSafeSchemes{
    QLatin1StringView("http"), QLatin1StringView("https"), QLatin1StringView("ftp"),
    QLatin1StringView("ftps"), QLatin1StringView("sftp"),  QLatin1StringView("mailto"),
};

// Whether the text starts with a scheme ("https:", "mailto:") rather than a host and port
// ("example.com:8080", "localhost:8080"): a scheme holds no dot and no digit follows it.
bool NamesScheme(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || text.left(colon).contains(QLatin1Char('.')))
        return false;
    return colon + 1 == text.size() || !text.at(colon + 1).isDigit();
}

} // namespace

QUrl WebBrowser::AddressOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    if (NamesScheme(trimmed))
        return QUrl(trimmed, QUrl::TolerantMode);
    return QUrl(QStringLiteral("https://") + trimmed, QUrl::TolerantMode);
}

bool WebBrowser::IsSafeToOpen(const QUrl &address)
{
    if (!address.isValid() || address.scheme().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    for (QLatin1StringView safe : kSafeSchemes) {
        if (scheme == safe)
            return !address.host().isEmpty() || scheme == QLatin1String("mailto");
    }
    return false;
}

WebBrowser::Result WebBrowser::Open(const QUrl &address)
{
    if (!IsSafeToOpen(address))
        return Result::Refused;
    const QString command = qEnvironmentVariable(kCommandVariable);
    if (command.isEmpty())
        return QDesktopServices::openUrl(address) ? Result::Opened : Result::Failed;
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return Result::Failed;
    const QString program = arguments.takeFirst();
    arguments.append(address.toString(QUrl::FullyEncoded));
    return QProcess::startDetached(program, arguments) ? Result::Opened : Result::Failed;
}
