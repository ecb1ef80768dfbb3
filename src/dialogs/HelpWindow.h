#pragma once

#include <QWidget>

class QTextBrowser;

// The program's own window for its help page: the page read from its file in a text
// browser, so no web browser is needed. Links within the page move in it; a link to the web
// goes to the browser through the program's one safe path.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // A window of its own over `owner`, reading the page at `pagePath`.
    HelpWindow(QWidget *owner, const QString &pagePath);

    // The owner's help window, made the first time; shown, raised and given the focus.
    static HelpWindow *ShowFor(QWidget *owner, const QString &pagePath);

    QTextBrowser *Browser() const { return m_browser; }

private:
    void FollowLink(const QUrl &link);

    QTextBrowser *m_browser;
};
