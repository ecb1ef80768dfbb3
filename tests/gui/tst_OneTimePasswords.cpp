/*
 * Drives the one-time password features of the main window from end to end, comparing the codes
 * and QR pictures with what the external programs oathtool and zbarimg make of the same data.
 * Before each test a fresh document is opened from kSafe and the value list gets a clock that
 * reads m_now, so a test moves time by assigning that field. Tests select a card through Show,
 * dispatch a command and then look at the list rows, the clipboard, the recorded message boxes or
 * the card's XML. Dialogs are answered by scripts that must be queued before the command that
 * opens them, and cleanup fails a test that leaves one unplayed.
 */
#include "EditingFixture.h"

#include "dialogs/QrCodeDialog.h"
#include "clipboard/SecretClipboard.h"
#include "resources/CommandRegistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>

using namespace EditingTest;
using namespace GuiTest;

namespace {

// The secrets of the published TOTP vectors in base32: the digits 1 to 0 repeated to 20,
// 32 and 64 bytes.
const QString kSha1Secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
// 32 bytes are 256 bits and 52 base32 characters carry 260, so the last character holds 4 padding
// bits. The secret is written without trailing equals signs.
const QString kSha256Secret
    = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA");
// 64 bytes are 512 bits, which take 103 characters of 5 bits with 3 bits to spare.
const QString kSha512Secret = QStringLiteral(
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGN"
    "BVGY3TQOJQGEZDGNA");

// Builds the XML of one card. Login comes first and TOTP second, and the tests that address row or
// child 1 rely on that order. The name is inserted unescaped, so it must not contain characters
// special to XML.
QString Card(const QString &name, const QString &totp)
{
    QString xml = QStringLiteral("<Card Name=\"%1\"><Value Name=\"Login\">ann</Value>").arg(name);
    // A null string means a card without the value.
    if (!totp.isNull())
        xml += QStringLiteral("<Value Name=\"TOTP\">%1</Value>").arg(totp.toHtmlEscaped());
    // The URIs join their parameters with ampersands, so the value above has to be escaped to stay
    // well-formed XML.
    return xml + QStringLiteral("</Card>");
}

// Built from the secrets above, so it must stay below them: objects in one source file are
// initialized in the order of their definitions. Broken has a 1 in its secret, which base32 does
// not use, and Short has a 10 s period so that a step length other than 30 is covered.
const QString kSafe
    = QStringLiteral("<Category Name=\"Web\">")
      + Card("Sha1", "otpauth://totp/Web:ann?secret=" + kSha1Secret + "&digits=8")
      + Card("Sha256", "otpauth://totp/ann?secret=" + kSha256Secret + "&algorithm=SHA256&digits=8")
      + Card("Sha512", "otpauth://totp/ann?secret=" + kSha512Secret + "&algorithm=SHA512&digits=8")
      + Card("Short", "otpauth://totp/ann?secret=MZXW6YTBOI&period=10")
      + Card("Broken", "otpauth://totp/ann?secret=MZXW1YTB") + Card("Plain", QString())
      + QStringLiteral("</Category>");

// What oathtool makes of a base32 secret at the time.
QString OathtoolCode(const QStringList &options, const QString &secret, qint64 time)
{
    QProcess oathtool;
    oathtool.start(QStringLiteral("oathtool"),
                   options
                       + QStringList{QStringLiteral("--base32"),
                                     QStringLiteral("--now=@%1").arg(time), secret});
    // A program that does not start, times out or reports an error yields a text no code can
    // equal, so the comparison in the test fails and shows the cause.
    if (!oathtool.waitForFinished() || oathtool.exitCode() != 0)
        return QStringLiteral("(oathtool failed)");
    return QString::fromLatin1(oathtool.readAllStandardOutput()).trimmed();
}

// The text a QR code holds, as zbarimg reads it from the picture.
QString ScannedText(const QImage &picture, const QString &folder)
{
    // The picture goes through a file because zbarimg reads images by path; the caller supplies
    // the folder.
    const QString path = folder + QStringLiteral("/code.png");
    if (!picture.save(path))
        return QStringLiteral("(not saved)");
    QProcess zbarimg;
    // The raw option leaves out the symbol type that zbarimg otherwise puts before the text.
    zbarimg.start(QStringLiteral("zbarimg"),
                  {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    if (!zbarimg.waitForFinished() || zbarimg.exitCode() != 0)
        return QStringLiteral("(no code found)");
    return QString::fromUtf8(zbarimg.readAllStandardOutput()).trimmed();
}

QString ClipboardText()
{
    // The clipboard may have no data object, which counts as empty text here.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->text() : QString();
}

// Plays the one-time password dialog: the text, and for a secret its digits and period.
void QueueOneTimePassword(const QString &text, int digits = 6, int period = 30)
{
    // The script runs later, when the dialog opens, so it captures the values by copy; the
    // parameters are gone by then.
    ModalDialog::QueueScript([text, digits, period](ModalDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("secretText"))->setText(text);
        dialog.findChild<QSpinBox *>(QStringLiteral("digits"))->setValue(digits);
        dialog.findChild<QSpinBox *>(QStringLiteral("period"))->setValue(period);
        dialog.accept();
        // A refused text keeps the dialog open; the user gives up then.
        if (dialog.isVisible())
            dialog.reject();
    });
}

} // namespace

// A card's one-time password in the window: its code in the value list, its copy, adding
// one and its QR code.
class OneTimePasswordsTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private:
    // One second before a 30 s step ends: 1111111109 leaves 29 when divided by 30.
    qint64 m_now = 1111111109;

    // Selects the card and refills the list after setting the switch, so that the rows are built
    // with the wanted visibility.
    void Show(const QString &card, bool values)
    {
        F().Select(card);
        State().views->Switches().showValues = values;
        State().views->RefreshValueList();
    }
    // Returns what follows "TOTP=" in the list. A row may come in brackets, which are stripped
    // first: "[TOTP=*]" becomes "TOTP=*" and then "*".
    QString TotpCell()
    {
        const QStringList rows = F().Rows();
        for (const QString &row : rows) {
            const QString plain = row.startsWith('[') ? row.mid(1, row.size() - 2) : row;
            if (plain.startsWith(QStringLiteral("TOTP=")))
                return plain.mid(5);
        }
        return QStringLiteral("(no TOTP row)");
    }
    NodeHandle CardNode(const QString &name) { return CategoryTree::NodeOf(F().Item(name)); }

private Q_SLOTS:
    void init()
    {
        // The clipboard object is shared by the whole process, so its lifetime is set again for
        // each test.
        SecretClipboard::Instance().SetLifetime(SecretClipboard::kDefaultLifetime);
        QVERIFY(OpenFresh(kSafe));
        m_now = 1111111109;
        // The lambda reads the field at each call, so a test can change the time without setting
        // the clock again. The views belong to the opened fixture, hence the call after OpenFresh.
        State().views->List()->SetClock([this] { return m_now; });
    }

    void cleanup()
    {
        // A failing QCOMPARE leaves the function at once, so closing and clearing come before it.
        // Later tests expect to start with an empty clipboard.
        const int unplayedScripts = CloseFixture();
        QGuiApplication::clipboard()->clear();
        QCOMPARE(unplayedScripts, 0);
        ResetSeams();
    }

    void listShowsTheCodeAsOathtool_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<qint64>("time");
        // Columns are type-checked, so the times must be qint64 and not plain int.
        for (const qint64 time : {qint64(59), qint64(1111111109), qint64(2000000000)}) {
            QTest::addRow("SHA1 at %lld", time) << "Sha1" << kSha1Secret << "sha1" << time;
            QTest::addRow("SHA256 at %lld", time) << "Sha256" << kSha256Secret << "sha256" << time;
            QTest::addRow("SHA512 at %lld", time) << "Sha512" << kSha512Secret << "sha512" << time;
        }
    }

    void listShowsTheCodeAsOathtool()
    {
        QFETCH(QString, card);
        QFETCH(QString, secret);
        QFETCH(QString, algorithm);
        QFETCH(qint64, time);
        if (QStandardPaths::findExecutable(QStringLiteral("oathtool")).isEmpty())
            QSKIP("oathtool is not installed");
        m_now = time;
        Show(card, true);
        const QString code = OathtoolCode({"--totp=" + algorithm, "--digits=8"}, secret, time);
        // At time 59 the remainder is 29 and 1 s is left; at 2000000000 it is 20 and 10 s are
        // left.
        const int left = 30 - int(time % 30);
        QCOMPARE(TotpCell(), QStringLiteral("%1 (%2 s left)").arg(code).arg(left));
        // With values hidden the cell shows neither the code nor the countdown.
        Show(card, false);
        QCOMPARE(TotpCell(), QStringLiteral("*"));
    }

    void listRenewsTheCode()
    {
        Show("Sha1", true);
        QCOMPARE(TotpCell(), QStringLiteral("07081804 (1 s left)"));
        // The next step's code once a second has passed, without refilling the list.
        m_now = 1111111111;
        // The clock jumps over the step boundary at 1111111110, so 29 of the new step's 30 s
        // remain. The macro keeps processing events while it waits, which lets the list update
        // itself.
        QTRY_COMPARE(TotpCell(), QStringLiteral("14050471 (29 s left)"));
    }

    void brokenValueShowsAsStored()
    {
        Show("Broken", true);
        QCOMPARE(TotpCell(), QStringLiteral("otpauth://totp/ann?secret=MZXW1YTB"));
    }

    // The seconds column is the time left in the step: 1111111110 is a multiple of 30, so all 30
    // remain, while 1767225603 is 3 s into a 10 s step and leaves 7.
    void copiesTheCodeWhileValuesAreHidden_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("seconds");
        QTest::newRow("the usual 30 s at the start of a step")
            << "Sha1" << qint64(1111111110) << "14050471" << 30;
        QTest::newRow("the code's last second") << "Sha1" << qint64(1111111109) << "07081804" << 1;
        QTest::newRow("a 10 s step") << "Short" << qint64(1767225603) << QString() << 7;
    }

    void copiesTheCodeWhileValuesAreHidden()
    {
        QFETCH(QString, card);
        QFETCH(qint64, time);
        QFETCH(QString, code);
        QFETCH(int, seconds);
        m_now = time;
        Show(card, false);
        // The 10 s row brings no code of its own, so oathtool computes it with the same step
        // length.
        const QString expected
            = code.isEmpty() ? OathtoolCode({"--totp", "--time-step-size=10s"}, "MZXW6YTBOI", time)
                             : code;
        // The spy has to exist before the command runs, or it would miss the signal.
        QSignalSpy copied(&SecretClipboard::Instance(), &SecretClipboard::Copied);
        Window().Dispatch(CommandId::CopyOneTimePassword);
        QCOMPARE(ClipboardText(), expected);
        // The copy must also carry the format that marks it as a secret, beside the plain text.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(SecretClipboard::kHintFormat),
                 SecretClipboard::kSecretHint);
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied.first().first().toInt(), seconds);
        QCOMPARE(MessageBox::TakeShown().size(), 0);
    }

    // The row shows the code, so Copy Text copies the code; a broken value's row copies
    // the text it shows.
    void copyTextOfTheRowCopiesWhatItShows_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("copied");
        QTest::newRow("a code") << "Sha1"
                                << "07081804";
        QTest::newRow("a broken value") << "Broken"
                                        << "otpauth://totp/ann?secret=MZXW1YTB";
    }

    void copyTextOfTheRowCopiesWhatItShows()
    {
        QFETCH(QString, card);
        QFETCH(QString, copied);
        Show(card, true);
        // Row 0 is Login and row 1 is TOTP.
        F().SelectRows({1});
        Window().Dispatch(CommandId::CopyValueText);
        QCOMPARE(ClipboardText(), copied);
    }

    void copyKeyWorksFromTheTree()
    {
        F().program.window->show();
        // Keyboard focus needs an active window, and the shortcut is meant to be found from the
        // tree, so both are waited for before the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(F().program.window.get()));
        F().Select("Sha1");
        State().views->Tree()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(State().views->Tree()));
        QTest::keyClick(State().views->Tree(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ClipboardText(), QStringLiteral("07081804"));
    }

    // Both commands must give the same message for the same card. The command travels as an int
    // and is cast back when dispatched; its number also keeps the row names distinct.
    void copyAndCodeSayWhyThereIsNone_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString bad = Texts::kBadOneTimePassword;
        const QString reason
            = QStringLiteral("The secret is not valid base32 (letters A to Z and digits 2 to 7).");
        for (const CommandId command : {CommandId::CopyOneTimePassword, CommandId::ShowQrCode}) {
            const int id = int(command);
            QTest::addRow("%d, none", id)
                << "Plain" << id << Texts::kNoOneTimePassword << QString();
            QTest::addRow("%d, malformed", id) << "Broken" << id << bad << reason;
        }
    }

    void copyAndCodeSayWhyThereIsNone()
    {
        QFETCH(QString, card);
        QFETCH(int, command);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        Show(card, false);
        Window().Dispatch(CommandId(command));
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, text);
        QCOMPARE(shown.first().informative, reason);
        // Nothing may reach the clipboard when there is no code to copy.
        QCOMPARE(ClipboardText(), QString());
    }

    // Copy and QR code depend on the card having a password, while adding depends on editing
    // alone.
    void menuRowsFollowTheCard_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("enabled");
        const QString copy = Texts::kCopyOneTimePasswordItem;
        const QString add = Texts::kAddOneTimePasswordItem;
        const QString code = Texts::kShowQrCodeItem;
        QTest::newRow("with one, editing off") << "Sha1" << false << QStringList{copy, code};
        QTest::newRow("with one, editing on") << "Sha1" << true << QStringList{copy, add, code};
        QTest::newRow("without one, editing on") << "Plain" << true << QStringList{add};
        QTest::newRow("without one, editing off") << "Plain" << false << QStringList{};
    }

    void menuRowsFollowTheCard()
    {
        QFETCH(QString, card);
        QFETCH(bool, editing);
        QFETCH(QStringList, enabled);
        // The switch and the selection must be in place before the enabled states are recomputed.
        State().views->Switches().editing = editing;
        F().Select(card);
        State().views->Commands().RefreshEnabled();
        QStringList texts;
        for (const QAction *action : State().views->CardMenu()->actions()) {
            const int id = action->data().toInt();
            // Picks the one-time password rows by their id range, so the ids of the three commands
            // must lie between these two. The expected lists follow the order of the menu.
            if (id >= int(CommandId::AddOneTimePassword) && id <= int(CommandId::ShowQrCode)
                && action->isEnabled())
                texts.append(action->text());
        }
        QCOMPARE(texts, enabled);
    }

    // A bare secret is stored as a URI, without spaces and in upper case, with the card's name as
    // label and the dialog's digits and period. A complete URI is stored as typed, and the
    // dialog's numbers are not added to it.
    void addsFromASecretOrUri_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a secret as an app shows it, into a card without one")
            << "Plain"
            << "mzxw 6ytb oi" << 8 << 60
            << "otpauth://totp/Plain?secret=MZXW6YTBOI&digits=8&period=60";
        QTest::newRow("a URI replaces the card's one")
            << "Sha1"
            << "otpauth://totp/Site:me?secret=MZXW6YTBOI&issuer=Site&algorithm=SHA256" << 6 << 30
            << "otpauth://totp/Site:me?secret=MZXW6YTBOI&issuer=Site&algorithm=SHA256";
    }

    void addsFromASecretOrUri()
    {
        QFETCH(QString, card);
        QFETCH(QString, text);
        QFETCH(int, digits);
        QFETCH(int, period);
        QFETCH(QString, stored);
        Show(card, true);
        const QString before = F().CardsXml();
        QueueOneTimePassword(text, digits, period);
        Window().Dispatch(CommandId::AddOneTimePassword);
        const NodeList values = CardNode(card).Children();
        // Two in both cases: Plain gains a second value next to Login, and Sha1 has its old one
        // replaced instead of getting a third.
        QCOMPARE(values.Count(), 2);
        QCOMPARE(GetAttributeText(values.Item(1), Schema::kNameAttribute).text,
                 Schema::kOneTimePasswordValue);
        QCOMPARE(values.Item(1).Text(), stored);
        QVERIFY(F().Rows().last().startsWith(QStringLiteral("[TOTP=")));
        QVERIFY(State().session.IsChanged());
        // A single undo must bring back the exact XML, so adding or replacing counts as one step.
        Window().Dispatch(CommandId::Undo);
        QCOMPARE(F().CardsXml(), before);
    }

    void refusesAMalformedOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "The secret is missing.";
        QTest::newRow("not base32")
            << "MZXW 1YTB"
            << "The secret is not valid base32 (letters A to Z and digits 2 to 7).";
        QTest::newRow("counter-based URI")
            << "otpauth://hotp/a?secret=MZXW6YTBOI&counter=1"
            << "Only time-based codes (otpauth://totp/) are supported.";
        QTest::newRow("URI with a bad algorithm")
            << "otpauth://totp/a?secret=MZXW6YTBOI&algorithm=MD5"
            << "The algorithm must be SHA1, SHA256 or SHA512.";
    }

    // The queued script accepts first and gives up when the dialog stays open. The refusal must
    // name its reason and leave both the XML and the changed state untouched.
    void refusesAMalformedOne()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        Show("Plain", true);
        const QString before = F().CardsXml();
        QueueOneTimePassword(text);
        Window().Dispatch(CommandId::AddOneTimePassword);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, Texts::kBadOneTimePassword);
        QCOMPARE(shown.first().informative, reason);
        QCOMPARE(F().CardsXml(), before);
        QVERIFY(!State().session.IsChanged());
    }

    void qrCodeCarriesTheUri()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg is not installed");
        Show("Sha1", false);
        QString scanned;
        QString hint;
        const QString folder = F().dir.path();
        // Capturing by reference works because the script is played during the Dispatch below,
        // while these locals still exist. The cast relies on the QR code dialog being the next one
        // to open.
        ModalDialog::QueueScript([&](ModalDialog &dialog) {
            scanned = ScannedText(static_cast<QrCodeDialog &>(dialog).Picture(), folder);
            hint = dialog.findChild<QLabel *>(QStringLiteral("hint"))->text();
            dialog.accept();
        });
        Window().Dispatch(CommandId::ShowQrCode);
        // The picture holds the stored URI unchanged, even though the values are hidden in the
        // list.
        QCOMPARE(scanned, "otpauth://totp/Web:ann?secret=" + kSha1Secret + "&digits=8");
        QCOMPARE(hint, Texts::kQrCodeHint.arg("Sha1"));
    }
};

// Supplies main, which runs each private slot, once per data row where there is a matching data
// function, with init and cleanup around each run. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OneTimePasswordsTest)
#include "tst_OneTimePasswords.moc"
