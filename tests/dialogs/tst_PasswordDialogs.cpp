/*
 * Types into the dialogs that open a safe and set a new password, and checks the password and
 * format they give back, the messages they raise and what stays in their fields. Scripts run
 * through PlayDialog while a dialog is open; accept() may put up a question, which MessageBox
 * answers from a queue filled beforehand, and TakeShown hands over the messages for checking. The
 * password and format are read from the dialog object after it has closed. The strength meter and
 * the warning label are checked without playing the dialog at all.
 */
#include "DialogTestSupport.h"
#include "dialogs/OpenSafeDialog.h"
#include "dialogs/PasswordDialog.h"
#include "resources/Texts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

// Lets SafeFormat be used as a column type by addColumn and QFETCH. It has to stand at global
// scope and before that use.
Q_DECLARE_METATYPE(SafeFormat)

// The dialogs that ask for a safe's password.
class TestPasswordDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init() { ResetDialogSeams(); }
    // A script that no dialog has played by the end of a row fails that row.
    void cleanup() { QCOMPARE(ModalDialog::QueuedScripts(), 0); }

    void openSafeGivesWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("word") << QStringLiteral("Secret 1");
        // Opening takes the text exactly as typed: an empty password raises no question, unlike in
        // PasswordDialog, and blanks are not trimmed, as they may be part of the password.
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("  ");
    }

    void openSafeGivesWhatWasTyped()
    {
        QFETCH(QString, typed);
        OpenSafeDialog dialog(nullptr);
        const int result = PlayDialog(dialog, [&typed](OpenSafeDialog &shown) {
            // Child without a type argument looks for a QLineEdit.
            QTest::keyClicks(Child(shown, "password"), typed);
            shown.accept();
        });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.Password(), typed);
        QVERIFY(MessageBox::TakeShown().isEmpty());
    }

    // A path too long for the dialog loses its middle, so the folder's start and the file
    // name stay readable; the whole path is the tool tip and what a screen reader reads.
    void openSafeShowsBothEndsOfALongPathAndHidesThePassword()
    {
        const QString path = QStringLiteral("/home/user/a rather long folder name/that goes on "
                                            "and on/and on past the width of the dialog/still "
                                            "further down the tree of folders/Safe.cfl");
        OpenSafeDialog dialog(nullptr);
        dialog.SetSafePath(path);
        QString shownPath;
        QString tip;
        QString spoken;
        // Starts as the unmasked mode, so the check of the mask needs the value really read from
        // the field.
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        const int result = PlayDialog(dialog, [&](OpenSafeDialog &shown) {
            // The dialog is shown and exposed before the label is read, since how much of the path
            // fits depends on the width the layout gives it.
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            auto *label = Child<QLabel>(shown, "safePath");
            shownPath = label->text();
            tip = label->toolTip();
            spoken = label->accessibleName();
            echo = Child(shown, "password")->echoMode();
            shown.reject();
        });
        QCOMPARE(result, QDialog::Rejected);
        QCOMPARE(dialog.windowTitle(), Texts::kOpenSafeCaption);
        QVERIFY2(shownPath.startsWith(QStringLiteral("/home/user/")), qPrintable(shownPath));
        QVERIFY2(shownPath.endsWith(QStringLiteral("/Safe.cfl")), qPrintable(shownPath));
        // U+2026 is the ellipsis that stands in for the part cut from the middle.
        QVERIFY(shownPath.contains(QChar(0x2026)));
        QCOMPARE(tip, path);
        QCOMPARE(spoken, path);
        QCOMPARE(echo, QLineEdit::Password);
    }

    // The counterpart of the long path: when the whole of it fits, the label holds the path itself
    // with no ellipsis.
    void shortPathIsShownWhole()
    {
        const QString path = QStringLiteral("/home/user/Safe.cfl");
        OpenSafeDialog dialog(nullptr);
        dialog.SetSafePath(path);
        QString shownPath;
        PlayDialog(dialog, [&](OpenSafeDialog &shown) {
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            shownPath = Child<QLabel>(shown, "safePath")->text();
            shown.reject();
        });
        QCOMPARE(shownPath, path);
    }

    void passwordFieldsTakeAtMost32Characters()
    {
        // 40 characters against a limit of 32: the last 8 are dropped while typing, and the
        // password equals the first 32.
        const QString typed(40, QLatin1Char('x'));
        OpenSafeDialog openSafe(nullptr);
        PlayDialog(openSafe, [&typed](OpenSafeDialog &shown) {
            QTest::keyClicks(Child(shown, "password"), typed);
            shown.accept();
        });
        QCOMPARE(openSafe.Password(), typed.left(32));

        PasswordDialog newPassword(nullptr);
        // Queued before the dialog is played, because the question comes up inside accept(), which
        // needs the answer at once.
        MessageBox::QueueAnswer(MessageBox::Answer::Yes); // a repeated letter is weak
        PlayDialog(newPassword, [&typed](PasswordDialog &shown) {
            QTest::keyClicks(Child(shown, "password"), typed);
            // Both fields cut at the same length, so the two entries still match and no mismatch
            // is reported.
            QTest::keyClicks(Child(shown, "repeatPassword"), typed);
            shown.accept();
        });
        QCOMPARE(newPassword.Password(), typed.left(32));
    }

    void mismatchClearsBothFieldsAndKeepsTheDialogOpen()
    {
        PasswordDialog dialog(nullptr);
        QList<MessageBox::Shown> shownAfterMismatch;
        bool stayedOpen = false;
        // A text other than the expected empty one, so the check fails if the field was not read
        // after the mismatch.
        QString firstAfter = QStringLiteral("unset");
        QString secondAfter = QStringLiteral("unset");
        bool focusInFirst = false;
        const int result = PlayDialog(dialog, [&](PasswordDialog &shown) {
            shown.show();
            QVERIFY(QTest::qWaitForWindowActive(&shown));
            QLineEdit *first = Child(shown, "password");
            QLineEdit *second = Child(shown, "repeatPassword");
            QTest::keyClicks(first, QStringLiteral("Secret"));
            // keyClicks sends keys straight to a widget without moving the focus. The focus is put
            // in the second field here so that finding it in the first one later shows that the
            // dialog moved it.
            second->setFocus();
            // Differs from the first entry in the case of one letter, which is enough for a
            // mismatch.
            QTest::keyClicks(second, QStringLiteral("secret"));
            shown.accept();
            // Taken between the two calls of accept(), so the list holds the mismatch message and
            // nothing from the second attempt.
            shownAfterMismatch = MessageBox::TakeShown();
            stayedOpen = shown.result() != QDialog::Accepted;
            firstAfter = first->text();
            secondAfter = second->text();
            // Typing on goes into the first field, where both passwords start again.
            focusInFirst = shown.focusWidget() == first;
            // No answer is queued in this test, so the new password must be strong enough to be
            // accepted without a question.
            QTest::keyClicks(first, QStringLiteral("Again-Kv8pLw2"));
            QTest::keyClicks(second, QStringLiteral("Again-Kv8pLw2"));
            shown.accept();
        });
        QCOMPARE(shownAfterMismatch.size(), 1);
        QCOMPARE(shownAfterMismatch[0].text, Texts::kPasswordsNotIdentical);
        QCOMPARE(shownAfterMismatch[0].icon, MessageBox::Icon::Error);
        QVERIFY(stayedOpen);
        QCOMPARE(firstAfter, QString());
        QCOMPARE(secondAfter, QString());
        QVERIFY(focusInFirst);
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.Password(), QStringLiteral("Again-Kv8pLw2"));
    }

    void emptyOrWeakPasswordIsTakenOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("taken");

        const QString empty = Texts::kEmptyPasswordDetails;
        // Shared by the rows for "a" and "password": a dictionary word is rated as low as a single
        // letter, despite its eight characters.
        const QString weak = QStringLiteral("Rated very weak: someone who has the safe file "
                                            "could guess it in less than a second.");
        QTest::newRow("empty, yes")
            << QString() << MessageBox::Answer::Yes << Texts::kUseEmptyPassword << empty << true;
        QTest::newRow("empty, no")
            << QString() << MessageBox::Answer::No << Texts::kUseEmptyPassword << empty << false;
        QTest::newRow("one character, yes") << QStringLiteral("a") << MessageBox::Answer::Yes
                                            << Texts::kUseWeakPassword << weak << true;
        QTest::newRow("dictionary word, no") << QStringLiteral("password") << MessageBox::Answer::No
                                             << Texts::kUseWeakPassword << weak << false;
        // One rating higher than the rows above and still questioned, so being asked is not
        // limited to the lowest rating.
        QTest::newRow("a date, no")
            << QStringLiteral("20011990") << MessageBox::Answer::No << Texts::kUseWeakPassword
            << QStringLiteral("Rated weak: someone who has the safe file could guess it in "
                              "about 2 seconds.")
            << false;
        // The queued No makes this row strict: if the dialog did ask, the password would be
        // refused and taken would not match. The empty question column stands for no message
        // expected.
        QTest::newRow("four words, not asked")
            << QStringLiteral("correct horse battery staple") << MessageBox::Answer::No << QString()
            << QString() << true;
    }

    void emptyOrWeakPasswordIsTakenOnlyWhenConfirmed()
    {
        QFETCH(QString, password);
        QFETCH(MessageBox::Answer, answer);
        QFETCH(QString, question);
        QFETCH(QString, details);
        QFETCH(bool, taken);
        PasswordDialog dialog(nullptr);
        MessageBox::QueueAnswer(answer);
        bool accepted = false;
        QString kept;
        const int result = PlayDialog(dialog, [&](PasswordDialog &shown) {
            QTest::keyClicks(Child(shown, "password"), password);
            QTest::keyClicks(Child(shown, "repeatPassword"), password);
            shown.accept();
            // Read directly after accept(), before the reject() below can change the result.
            accepted = shown.result() == QDialog::Accepted;
            kept = Child(shown, "password")->text();
            // A refused password leaves the dialog open, so the script has to close it; that is
            // why the result is Rejected in those rows.
            if (!accepted)
                shown.reject();
        });
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(accepted, taken);
        QCOMPARE(result, taken ? QDialog::Accepted : QDialog::Rejected);
        if (taken)
            QCOMPARE(dialog.Password(), password);
        else
            QCOMPARE(kept, password); // refused, the password stays to be changed
        // The row without a question ends here, as there is no message whose parts could be
        // compared.
        if (question.isEmpty()) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, question);
        QCOMPARE(shown[0].informative, details);
        QCOMPARE(shown[0].icon, MessageBox::Icon::Question);
        QCOMPARE(shown[0].buttons, MessageBox::Buttons::YesNo);
        // With No as the default, pressing Enter at the question does not let a weak password
        // through.
        QCOMPARE(shown[0].defaultAnswer, MessageBox::Answer::No);
    }

    void meterRatesTheFirstFieldAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("text");
        // A new QProgressBar holds -1 until a value is set, so 0 shows that the dialog sets the
        // bar itself before anything is typed.
        QTest::newRow("nothing") << QString() << 0 << Texts::kNoPasswordYet;
        QTest::newRow("one character")
            << QStringLiteral("a") << 1
            << QStringLiteral("Strength: very weak (guessed in less than a second)");
        QTest::newRow("a date") << QStringLiteral("20011990") << 2
                                << QStringLiteral("Strength: weak (guessed in about 2 seconds)");
        // As long as the date above, eight characters, yet rated 5 instead of 2: the steps follow
        // how hard the password is to guess, not its length.
        QTest::newRow("generated") << QStringLiteral("Wx7kPq2m") << 5
                                   << QStringLiteral("Strength: strong (guessed in centuries)");
    }

    void meterRatesTheFirstFieldAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, steps);
        QFETCH(QString, text);
        PasswordDialog dialog(nullptr);
        // The dialog is neither played nor accepted, and the second field stays empty: typing in
        // the first field is enough to update the bar and the text.
        QTest::keyClicks(Child(dialog, "password"), typed);
        QCOMPARE(Child<QProgressBar>(dialog, "strengthBar")->value(), steps);
        QCOMPARE(Child<QLabel>(dialog, "strengthText")->text(), text);
    }

    void newPasswordDialogShowsTheWarning()
    {
        PasswordDialog dialog(nullptr);
        auto *warning = Child<QLabel>(dialog, "forgottenPassword");
        QVERIFY(warning);
        QCOMPARE(warning->text(), Texts::kForgottenPassword);
        // alignment() also carries the vertical flag, so the horizontal one is tested with a mask
        // and not by equality.
        QVERIFY(warning->alignment() & Qt::AlignHCenter);
        QCOMPARE(Child(dialog, "repeatPassword")->echoMode(), QLineEdit::Password);
    }

    void strongCheckBoxGivesTheFormat_data()
    {
        // given is set before the dialog opens, shownChecked is the box at opening, click says
        // whether the user toggles it, and chosen is the format after OK.
        QTest::addColumn<SafeFormat>("given");
        QTest::addColumn<bool>("click");
        QTest::addColumn<bool>("shownChecked");
        QTest::addColumn<SafeFormat>("chosen");
        QTest::newRow("older format, left alone")
            << SafeFormat::Legacy << false << false << SafeFormat::Legacy;
        QTest::newRow("older format, ticked")
            << SafeFormat::Legacy << true << false << SafeFormat::Strong;
        QTest::newRow("strong, left alone")
            << SafeFormat::Strong << false << true << SafeFormat::Strong;
        QTest::newRow("strong, unticked")
            << SafeFormat::Strong << true << true << SafeFormat::Legacy;
    }

    void strongCheckBoxGivesTheFormat()
    {
        QFETCH(SafeFormat, given);
        QFETCH(bool, click);
        QFETCH(bool, shownChecked);
        QFETCH(SafeFormat, chosen);
        PasswordDialog dialog(nullptr);
        dialog.SetFormat(given);
        // Opposite of what the row expects, so the value must come from the box.
        bool checked = !shownChecked;
        QString text;
        const int result = PlayDialog(dialog, [&](PasswordDialog &shown) {
            auto *box = Child<QCheckBox>(shown, "strongEncryption");
            // Read before the click, which would turn the state round: a strong format opens
            // ticked and gives Legacy once it is clicked.
            checked = box->isChecked();
            text = box->text();
            if (click)
                box->click();
            // Two equal entries of a password that raises no question, so that OK goes through and
            // the format is the one thing under test.
            QTest::keyClicks(Child(shown, "password"), QStringLiteral("pw-Kv8pLw2T"));
            QTest::keyClicks(Child(shown, "repeatPassword"), QStringLiteral("pw-Kv8pLw2T"));
            shown.accept();
        });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(checked, shownChecked);
        // Broken in two lines to fit the window; read as one, it is the sentence itself.
        QCOMPARE(text.replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 QStringLiteral("Strong encryption (not readable by programs that only "
                                "know the older format)"));
        QCOMPARE(dialog.Format(), chosen);
    }

    void cancelledDialogKeepsTheGivenFormat()
    {
        PasswordDialog dialog(nullptr);
        dialog.SetFormat(SafeFormat::Strong);
        PlayDialog(dialog, [](PasswordDialog &shown) {
            // The box now disagrees with the format given. Format() must still return Strong after
            // Cancel, so the box counts only once the dialog is accepted.
            Child<QCheckBox>(shown, "strongEncryption")->setChecked(false);
            shown.reject();
        });
        QCOMPARE(dialog.Format(), SafeFormat::Strong);
    }
};

// Gives back the result of qExec, 0 when nothing failed, and relies on a QApplication that already
// exists.
int RunPasswordDialogTests(int argc, char **argv)
{
    TestPasswordDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PasswordDialogs.moc"
