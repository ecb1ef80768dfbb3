/*
 * Exercises the edit commands of the dialogs' fields, first as free functions on a bare QLineEdit
 * and then through the actions, buttons and keys of whole dialogs. In the dialog tests PlayDialog
 * runs a script while exec is going on; RunCommand triggers an action by its command, and the
 * results are read from the dialog, the settings or the clipboard afterwards. Commands act on the
 * field that has the focus, so scripts set the focus before they run one. init puts a known text
 * on the clipboard before each test, which lets a test tell an untouched clipboard from a changed
 * one.
 */
#include "DialogTestSupport.h"
#include "dialogs/EditFieldCommands.h"
#include "dialogs/OneFieldDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PasswordGeneratingDialog.h"
#include "dialogs/TwoFieldDialog.h"
#include "generator/PasswordGenerator.h"
#include "resources/CommandRegistry.h"
#include "resources/HealthTexts.h"
#include "resources/Texts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

// Lets the settings travel as a column of a data table, as generatingShowsTheEntropy needs. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(GeneratorSettings)

namespace {

// Finds the action by its object name, the table's name for the command with "Action" added:
// DialogPastePassword leads to "dialogPastePasswordAction". The command must have a row in the
// dialog table. Triggering the action directly leaves the focus where the script put it.
void RunCommand(const QObject &dialog, CommandId command)
{
    const QString name = QString::fromLatin1(RowIn(DialogCommandTable(), command)->name)
                         + QStringLiteral("Action");
    QAction *action = dialog.findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    action->trigger();
}

// True for an empty text as well, so callers check the length first.
bool IsDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Copy, Paste and Paste Password in the dialogs' fields, and the Password Generating dialog.
class TestEditCommands : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ResetDialogSeams();
        QApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
    }
    void cleanup() { QCOMPARE(ModalDialog::QueuedScripts(), 0); }

    void copyTakesOnlyTheSelectedCharacters()
    {
        QLineEdit edit(QStringLiteral("account 12345"));
        // Position 8 is the first digit, after "account" and the space, so three characters from
        // there are "123".
        edit.setSelection(8, 3);
        CopySelectionToClipboard(&edit);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("123"));
    }

    void copyWithoutSelectionKeepsTheClipboard()
    {
        QLineEdit edit(QStringLiteral("account 12345"));
        // A caret without a selection: copying must then leave the text set by init and not put an
        // empty one in its place.
        edit.setCursorPosition(3);
        CopySelectionToClipboard(&edit);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("on the clipboard"));
    }

    void pasteReplacesTheSelectionOrInsertsAtTheCaret()
    {
        QLineEdit edit(QStringLiteral("my old login"));
        // Selects "old", characters 3 to 5, so the spaces on both sides remain.
        edit.setSelection(3, 3);
        PasteFromClipboard(&edit);
        QCOMPARE(edit.text(), QStringLiteral("my on the clipboard login"));

        QLineEdit other(QStringLiteral("ab"));
        // Places the caret between the two letters, where the pasted "-" is expected.
        other.setCursorPosition(1);
        QApplication::clipboard()->setText(QStringLiteral("-"));
        PasteFromClipboard(&other);
        QCOMPARE(other.text(), QStringLiteral("a-b"));
    }

    // A new password takes the selection's place, or the whole text's: it never joins the
    // password already there.
    void pastePasswordReplacesAndLeavesTheClipboardAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart"); // -1: nothing selected
        QTest::addColumn<int>("selectionLength");
        // What should remain of the old text around the new password. "<old>" with "old" selected
        // keeps "<>", while "<>" with nothing selected keeps nothing, even though the caret stands
        // between the two characters.
        QTest::addColumn<QString>("kept");

        QTest::newRow("caret at the end") << "0d4oWSvq" << -1 << 0 << "";
        QTest::newRow("caret inside") << "<>" << -1 << 0 << "";
        QTest::newRow("selection") << "<old>" << 1 << 3 << "<>";
        QTest::newRow("empty field") << "" << -1 << 0 << "";
    }

    void pastePasswordReplacesAndLeavesTheClipboardAlone()
    {
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, kept);
        GeneratorSettings settings;
        settings.length = 10;
        QLineEdit edit(text);
        if (selectionStart >= 0)
            edit.setSelection(selectionStart, selectionLength);
        else
            edit.setCursorPosition(1);
        PasteGeneratedPassword(&edit, settings);
        // The password is random, so the length and the remaining ends are checked instead of the
        // text: in the selection row that is 10 + 2 = 12 characters, beginning with "<" and ending
        // with ">".
        QCOMPARE(edit.text().size(), 10 + kept.size());
        if (!kept.isEmpty()) {
            QVERIFY(edit.text().startsWith(kept.front()));
            QVERIFY(edit.text().endsWith(kept.back()));
        }
        // The password goes straight into the field, so the text set by init must still be on the
        // clipboard.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("on the clipboard"));
    }

    // The toolbar button does not take the focus, so the field the user is in gets it.
    void pastePasswordGoesIntoTheFocusedField()
    {
        GeneratorSettings settings;
        settings.length = 14;
        TwoFieldDialog dialog(nullptr, settings);
        dialog.SetFirstText(QStringLiteral("Password"));
        PlayDialog(dialog, [](TwoFieldDialog &shown) {
            shown.show();
            QVERIFY(QTest::qWaitForWindowActive(&shown));
            Child(shown, "secondText")->setFocus();
            auto *bar = Child<QToolBar>(shown, "menuBar");
            QAction *pastePassword
                = shown.findChild<QAction *>(QStringLiteral("dialogPastePasswordAction"));
            // A real click on the action's button, not a trigger as in RunCommand, because only a
            // click could move the focus away from the second field.
            QTest::mouseClick(bar->widgetForAction(pastePassword), Qt::LeftButton);
            shown.accept();
        });
        QCOMPARE(dialog.FirstText(), QStringLiteral("Password"));
        QCOMPARE(dialog.SecondText().size(), 14);
    }

    void copyAndPasteWorkOnTheFocusedFieldOfTwo()
    {
        GeneratorSettings settings;
        TwoFieldDialog dialog(nullptr, settings);
        dialog.SetFirstText(QStringLiteral("Login"));
        dialog.SetSecondText(QStringLiteral("jdoe"));
        PlayDialog(dialog, [](TwoFieldDialog &shown) {
            // The copy is taken from the second field and the paste goes into the first, so either
            // command acting on a fixed field would show in the results.
            Child(shown, "secondText")->setFocus();
            Child(shown, "secondText")->selectAll();
            RunCommand(shown, CommandId::DialogCopy);
            Child(shown, "firstText")->setFocus();
            // Puts the caret at the end with nothing selected, so the paste adds to the text and
            // gives "Loginjdoe"; a selected text would be replaced.
            Child(shown, "firstText")->end(false);
            RunCommand(shown, CommandId::DialogPaste);
            shown.accept();
        });
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("jdoe"));
        QCOMPARE(dialog.FirstText(), QStringLiteral("Loginjdoe"));
        QCOMPARE(dialog.SecondText(), QStringLiteral("jdoe"));
    }

    // Options chosen from a dialog's menu apply to that dialog's next password.
    void optionsFromTheMenuApplyToTheNextPassword()
    {
        GeneratorSettings settings;
        OneFieldDialog dialog(nullptr, settings);
        int lengthBefore = 0;
        PlayDialog(dialog, [&lengthBefore](OneFieldDialog &shown) {
            RunCommand(shown, CommandId::DialogPastePassword);
            lengthBefore = Child(shown, "text")->text().size();
            Child(shown, "text")->clear();
            // Queued before the Options command runs, because that command opens a second dialog
            // whose exec takes this script and returns only after it has accepted.
            ModalDialog::QueueScript([&shown](ModalDialog &options) {
                QCOMPARE(options.parentWidget(), &shown);
                auto *lengthBox = Child<QComboBox>(options, "passwordLength");
                // The length is found by its text and not by a fixed position, so the test does
                // not depend on how the list is arranged.
                lengthBox->setCurrentIndex(lengthBox->findText(QStringLiteral("21")));
                options.accept();
            });
            RunCommand(shown, CommandId::DialogOptions);
            RunCommand(shown, CommandId::DialogPastePassword);
            shown.accept();
        });
        // The default settings give 8 characters; after the choice the same settings object holds
        // 21, and the next password follows it.
        QCOMPARE(lengthBefore, 8);
        QCOMPARE(settings.length, 21u);
        QCOMPARE(dialog.Text().size(), 21);
    }

    void generatingOpensWithAPasswordOfTheSetLength()
    {
        GeneratorSettings settings;
        settings.length = 30;
        // With both kinds of letters off just the digits remain, which is what IsDigits checks
        // below.
        settings.useUpperCase = 0;
        settings.useLowerCase = 0;
        PasswordGeneratingDialog dialog(nullptr, settings);
        QString first;
        QString second;
        const int result = PlayDialog(dialog, [&](PasswordGeneratingDialog &shown) {
            first = Child(shown, "generatedPassword")->text();
            Child<QPushButton>(shown, "generate")->click();
            second = Child(shown, "generatedPassword")->text();
            shown.accept();
        });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(first.size(), 30);
        QVERIFY(IsDigits(first));
        QCOMPARE(second.size(), 30);
        // Two random runs of 30 digits practically never coincide, so equal texts mean that the
        // button made no new password.
        QVERIFY(second != first);
        QCOMPARE(dialog.Password(), second);
        // Being the default button is what makes Enter generate, as the next test tries with a
        // real key press.
        QVERIFY(Child<QPushButton>(dialog, "generate")->isDefault());
        QCOMPARE(dialog.windowTitle(), Texts::kPasswordGeneratingCaption);
    }

    // Enter makes a new password instead of closing the dialog.
    void enterGeneratesAnotherPassword()
    {
        GeneratorSettings settings;
        settings.length = 30;
        PasswordGeneratingDialog dialog(nullptr, settings);
        QString first;
        QString second;
        bool stayedOpen = false;
        PlayDialog(dialog, [&](PasswordGeneratingDialog &shown) {
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            QLineEdit *edit = Child(shown, "generatedPassword");
            first = edit->text();
            QTest::keyClick(edit, Qt::Key_Return);
            second = edit->text();
            // Read right after the key press: had Enter accepted the dialog, it would be hidden by
            // now.
            stayedOpen = shown.isVisible();
            // The dialog is still open at this point, so the script has to press OK itself for
            // exec to return.
            QTest::mouseClick(Child<QPushButton>(shown, "ok"), Qt::LeftButton);
        });
        QVERIFY(stayedOpen);
        QVERIFY(first != second);
        QCOMPARE(dialog.Password(), second);
    }

    void processReplacesLettersAndKeepsDigits_data()
    {
        QTest::addColumn<QString>("typed");
        // Six letters, four digits and a sign: the letters must change by the table, and the other
        // five characters must stay in their places.
        QTest::newRow("word with digits") << QStringLiteral("secret2024!");
        QTest::newRow("empty") << QString();
    }

    void processReplacesLettersAndKeepsDigits()
    {
        QFETCH(QString, typed);
        GeneratorSettings settings;
        PasswordGeneratingDialog dialog(nullptr, settings);
        // A value no row expects, so that in the empty row an empty result proves the script ran:
        // "unset" has five characters and not none.
        QString processed = QStringLiteral("unset");
        PlayDialog(dialog, [&](PasswordGeneratingDialog &shown) {
            Child(shown, "generatedPassword")->setText(typed);
            Child<QPushButton>(shown, "process")->click();
            processed = Child(shown, "generatedPassword")->text();
            shown.reject();
        });
        QCOMPARE(processed.size(), typed.size());
        for (int i = 0; i < typed.size(); ++i) {
            const QChar character = typed[i];
            // Only a to z are looked up in the table; anything else must come out as it went in.
            if (character < QLatin1Char('a') || character > QLatin1Char('z')) {
                QCOMPARE(processed[i], character);
                continue;
            }
            // The letter's distance from 'a' is the index, so 's' uses entry 18, and its element 2
            // is the letter expected. The result is lowered first, which leaves its case open.
            const LetterGroup &group = LetterTable[character.unicode() - u'a'];
            QCOMPARE(processed[i].toLower(), QChar(group[2]));
        }
    }

    void generatingFieldTakesAtMost256Characters()
    {
        GeneratorSettings settings;
        PasswordGeneratingDialog dialog(nullptr, settings);
        PlayDialog(dialog, [](PasswordGeneratingDialog &shown) {
            QLineEdit *edit = Child(shown, "generatedPassword");
            // The dialog opens with a password already in the field, which would otherwise count
            // towards the limit.
            edit->clear();
            // Typed key by key, as the user would: of the 300 characters the first 256 stay and
            // the other 44 are refused.
            QTest::keyClicks(edit, QString(300, QLatin1Char('z')));
            shown.accept();
        });
        QCOMPARE(dialog.Password(), QString(256, QLatin1Char('z')));
    }

    // The line under the result tells the entropy of what the settings make, and warns when
    // that is little, as it is for the first run's 8 letters and digits.
    void generatingShowsTheEntropy_data()
    {
        QTest::addColumn<GeneratorSettings>("settings");
        QTest::addColumn<QString>("line");
        // How many pieces the password should fall into when it is split at the separator; the
        // test uses it for passphrases and takes 1 for characters.
        QTest::addColumn<int>("parts");
        // The one row that expects the hint after the number; the two longer settings show their
        // estimate alone.
        QTest::newRow("first run")
            << GeneratorSettings() << Texts::kEstimatedEntropy.arg(47) + Texts::kFewBitsHint << 1;
        GeneratorSettings longest;
        longest.length = 128;
        longest.useSymbols = true;
        QTest::newRow("128 characters") << longest << Texts::kEstimatedEntropy.arg(823) << 1;
        GeneratorSettings passphrase;
        passphrase.kind = GeneratorKind::Passphrase;
        passphrase.wordCount = 20;
        // Twenty words have 19 separators between them, so this one adds 19 × 3 = 57 characters to
        // the words, and the whole must still fit the field's 256.
        passphrase.wordSeparator = QStringLiteral("~+~");
        QTest::newRow("longest passphrase")
            << passphrase << Texts::kEstimatedEntropy.arg(258) << 20;
    }

    void generatingShowsTheEntropy()
    {
        QFETCH(GeneratorSettings, settings);
        QFETCH(QString, line);
        QFETCH(int, parts);
        PasswordGeneratingDialog dialog(nullptr, settings);
        QString shown;
        QString generated;
        PlayDialog(dialog, [&](PasswordGeneratingDialog &open) {
            shown = open.findChild<QLabel *>(QStringLiteral("entropy"))->text();
            generated = Child(open, "generatedPassword")->text();
            open.accept();
        });
        QCOMPARE(shown, line);
        // The whole password fits the field, however long the settings make it.
        QCOMPARE(generated.split(settings.wordSeparator).size(),
                 settings.kind == GeneratorKind::Passphrase ? parts : 1);
        // A password of characters has no words to count, so its length shows whether the field
        // cut it: the 128-character row must give all 128.
        if (settings.kind == GeneratorKind::Characters)
            QCOMPARE(generated.size(), qsizetype(settings.length));
    }
};

int RunEditCommandTests(int argc, char **argv)
{
    TestEditCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EditCommands.moc"
