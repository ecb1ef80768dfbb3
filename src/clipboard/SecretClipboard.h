#pragma once

#include <QObject>
#include <QString>

#include <chrono>

// The one way a text from the safe or a dialog reaches the system clipboard: it is marked
// as a secret for clipboard managers (which keep it out of their history) and cleared
// again after a while, when the safe closes and when the program ends, as long as the
// clipboard still holds it. Whatever the user copied since then stays.
class SecretClipboard : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultLifetime{30000};

    // The program's clipboard path; it lives as long as the application object.
    static SecretClipboard &Instance();

    // Puts the text on the clipboard and starts the clearing time.
    void Copy(const QString &text);
    // The same for a text of use only for a while (a one-time password's code): it is
    // cleared after the usual time or after `longest`, whichever comes first.
    void Copy(const QString &text, std::chrono::milliseconds longest);
    // Clears the clipboard when it still holds the text copied last.
    void Clear();
    // True while the clipboard holds the text copied last.
    bool HoldsCopiedText() const;

    std::chrono::milliseconds Lifetime() const { return m_lifetime; }
    // How long the next copied text stays (tests shorten it).
    void SetLifetime(std::chrono::milliseconds lifetime) { m_lifetime = lifetime; }

    static const QString kHintFormat; // "x-kde-passwordManagerHint"
    static const QByteArray kSecretHint;

signals:
    // A text was copied; it will be cleared after `seconds`.
    void Copied(int seconds);
    // The copied text was taken off the clipboard.
    void Cleared();

private:
    explicit SecretClipboard(QObject *parent);

    QString m_copied;
    bool m_holding = false;
    std::chrono::milliseconds m_lifetime = kDefaultLifetime;
    class QTimer *m_timer;
};
