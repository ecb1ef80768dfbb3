// coffrel-clipboard-probe: prints what the clipboard holds, as another program pasting
// would get it: the text on the first line, the password-manager hint (or "none") on the
// second. The keyboard end-to-end test reads the copied password with it.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QByteArray hint = data ? data->data(QStringLiteral("x-kde-passwordManagerHint")) : "";
    std::printf("%s\n%s\n", data ? qPrintable(data->text()) : "",
                hint.isEmpty() ? "none" : hint.constData());
    return 0;
}
