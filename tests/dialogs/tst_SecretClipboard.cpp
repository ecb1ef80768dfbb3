/*
 * Drives the shared SecretClipboard instance and reads the result back from the application
 * clipboard. Both outlive a single test, so init puts each into a known state before every test
 * and cleanup restores the lifetime. Copies go in through Copy, or through the dialogs'
 * CopySelectionToClipboard, and leave through the timer or Clear. The Copied and Cleared signals
 * are watched by spies created before the action they record.
 */
#include "DialogTestSupport.h"
#include "dialogs/EditFieldCommands.h"
#include "clipboard/SecretClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Gives an empty array when the clipboard holds no data in the hint format.
QByteArray HintOnClipboard()
{
    return QApplication::clipboard()->mimeData()->data(SecretClipboard::kHintFormat);
}

} // namespace

// Every copied text is marked as a secret and taken off the clipboard again, unless the
// user has copied something else since.
class TestSecretClipboard : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ResetDialogSeams();
        SecretClipboard::Instance().Clear();
        SecretClipboard::Instance().SetLifetime(SecretClipboard::kDefaultLifetime);
        // The user's text goes on last, after Clear, so each test starts with a clipboard that
        // holds no secret.
        QApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    }
    // Runs after a failed test too, so a 50 ms lifetime does not leak into the next one.
    void cleanup() { SecretClipboard::Instance().SetLifetime(SecretClipboard::kDefaultLifetime); }

    void copyMarksTheTextAsASecretAndSaysWhenItGoes()
    {
        QSignalSpy copied(&SecretClipboard::Instance(), &SecretClipboard::Copied);
        SecretClipboard::Instance().Copy(QStringLiteral("s3cret"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("s3cret"));
        QCOMPARE(HintOnClipboard(), QByteArrayLiteral("secret"));
        QCOMPARE(copied.size(), 1);
        // With the default lifetime that init set, the signal's first argument is 30.
        QCOMPARE(copied.constFirst().constFirst().toInt(), 30);
    }

    void copiedTextIsClearedWhenItsTimeIsUp()
    {
        SecretClipboard::Instance().SetLifetime(50ms);
        QSignalSpy cleared(&SecretClipboard::Instance(), &SecretClipboard::Cleared);
        SecretClipboard::Instance().Copy(QStringLiteral("s3cret"));
        // Runs the event loop so the timer can fire, and returns as soon as Cleared arrives; 2000
        // ms is just the upper limit.
        QVERIFY(cleared.wait(2000));
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    void textCopiedByTheUserSinceThenStays()
    {
        SecretClipboard::Instance().SetLifetime(50ms);
        SecretClipboard::Instance().Copy(QStringLiteral("s3cret"));
        QApplication::clipboard()->setText(QStringLiteral("copied later"));
        // Three times the lifetime: the timer has had its chance to clear before the text is
        // checked.
        QTest::qWait(150);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copied later"));
        // The same text copied by another program has no hint: it is not ours to clear.
        SecretClipboard::Instance().Copy(QStringLiteral("same"));
        QApplication::clipboard()->setText(QStringLiteral("same"));
        SecretClipboard::Instance().Clear();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("same"));
    }

    // The window clears when the safe closes and at exit; both call Clear.
    void clearTakesTheTextOffAtOnce()
    {
        QSignalSpy cleared(&SecretClipboard::Instance(), &SecretClipboard::Cleared);
        SecretClipboard::Instance().Copy(QStringLiteral("s3cret"));
        SecretClipboard::Instance().Clear();
        QCOMPARE(QApplication::clipboard()->text(), QString());
        QCOMPARE(cleared.size(), 1);
        SecretClipboard::Instance().Clear();
        // Nothing of ours is left after the first Clear, so the second one emits no signal and the
        // count stays at 1.
        QCOMPARE(cleared.size(), 1);
    }

    void dialogCopyTakesTheSamePath()
    {
        QLineEdit edit(QStringLiteral("user pa55word"));
        // "user " takes positions 0 to 4, so eight characters from 5 are exactly "pa55word".
        edit.setSelection(5, 8);
        CopySelectionToClipboard(&edit);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pa55word"));
        QCOMPARE(HintOnClipboard(), QByteArrayLiteral("secret"));
        QVERIFY(SecretClipboard::Instance().HoldsCopiedText());
    }
};

int RunSecretClipboardTests(int argc, char **argv)
{
    TestSecretClipboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SecretClipboard.moc"
