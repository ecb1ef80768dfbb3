/*
 * Shows a local page in a text browser inside a window of the program. ShowFor looks for such a
 * window among the owner's direct children and constructs one, which loads the page, only if there
 * is none. Clicked links come to FollowLink, which loads local targets in the same browser and
 * hands the others to WebBrowser.
 */
#include "dialogs/HelpWindow.h"

#include "dialogs/WebBrowser.h"
#include "resources/Texts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr QSize kPreferredSize(720, 640);

} // namespace

HelpWindow::HelpWindow(QWidget *owner, const QString &pagePath)
    : QWidget(owner, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(Texts::kHelpWindowTitle);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(Texts::kHelpWindowTitle);
    // The page's own links are followed here; others are looked at first.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    if (QFileInfo::exists(pagePath))
        m_browser->setSource(QUrl::fromLocalFile(pagePath));
    else
        m_browser->setPlainText(Texts::kHelpPageMissing.arg(pagePath));
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // As large as reads well, and never larger than the screen it comes up on.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // With 1000 x 600 available, the room is 900 x 540 and the window becomes 720 x 540.
    const QSize room = screen ? screen->availableSize() * 9 / 10 : kPreferredSize;
    resize(kPreferredSize.boundedTo(room));
}

HelpWindow *HelpWindow::ShowFor(QWidget *owner, const QString &pagePath)
{
    // Closing only hides the window, so it is found again with the page it last showed, and
    // pagePath is then ignored. Without an owner there is nothing to search, and a new window is
    // made.
    auto *window
        = owner ? owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new HelpWindow(owner, pagePath);
    window->show();
    window->raise();
    window->activateWindow();
    window->Browser()->setFocus();
    return window;
}

void HelpWindow::FollowLink(const QUrl &link)
{
    // Relative links are resolved against the current page, so a bare fragment becomes the same
    // file with that fragment.
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile() || target.scheme().isEmpty()) {
        m_browser->setSource(target);
        return;
    }
    static_cast<void>(WebBrowser::Open(target));
}
