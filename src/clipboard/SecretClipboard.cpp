/*
 * Puts a text on the clipboard with a secret marker, remembers it and starts a one-shot timer. The
 * timer and the application's end both lead to Clear, which empties the clipboard only if
 * HoldsCopiedText still recognises the content.
 */
#include "clipboard/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>

const QString SecretClipboard::kHintFormat = QStringLiteral("x-kde-passwordManagerHint");
const QByteArray SecretClipboard::kSecretHint = QByteArrayLiteral("secret");

SecretClipboard &SecretClipboard::Instance()
{
    // The application owns the object and deletes it; the QPointer then turns null, so a later
    // call makes a new one instead of using a dead pointer.
    static QPointer<SecretClipboard> instance;
    if (!instance)
        instance = new SecretClipboard(QCoreApplication::instance());
    return *instance;
}

SecretClipboard::SecretClipboard(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SecretClipboard::Clear);
    // Also when the main window's own clean-up is never reached.
    if (auto *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &SecretClipboard::Clear);
}

void SecretClipboard::Copy(const QString &text)
{
    Copy(text, m_lifetime);
}

void SecretClipboard::Copy(const QString &text, std::chrono::milliseconds longest)
{
    const std::chrono::milliseconds lifetime = std::min(m_lifetime, longest);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(kHintFormat, kSecretHint);
    clipboard->setMimeData(data);
    m_copied = text;
    m_holding = true;
    m_timer->start(lifetime);
    // Rounded up to whole seconds: a lifetime of 12400 ms is announced as 13.
    emit Copied(int(std::chrono::ceil<std::chrono::seconds>(lifetime).count()));
}

bool SecretClipboard::HoldsCopiedText() const
{
    if (!m_holding)
        return false;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // The marker must match too, so the same text copied from elsewhere without it is left alone.
    return data && data->text() == m_copied && data->data(kHintFormat) == kSecretHint;
}

void SecretClipboard::Clear()
{
    m_timer->stop();
    // Has to be asked before the two members are reset, since it compares against them.
    const bool holds = HoldsCopiedText();
    m_holding = false;
    m_copied = QString();
    if (!holds)
        return;
    QGuiApplication::clipboard()->clear();
    emit Cleared();
}
