/*
 * Runs the options dialog through scripted sessions and checks both what its widgets show and what
 * the caller's variables hold once it closes. A typical test builds the settings first and hands
 * them to the dialog, which writes into those same variables on OK; a script given to PlayDialog
 * then works the open widgets by object name and accepts or rejects. Values read in a script are
 * copied to locals of the test and compared after PlayDialog returns. Tests with a _data partner
 * run once per row, and the column names there must match the QFETCH names.
 */
#include "DialogTestSupport.h"
#include "dialogs/ComboBoxInterface.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/OptionsDialog.h"
#include "resources/Texts.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// A copy by value of what the widgets show, so a test can still compare it after the script that
// took it has returned. The initial values, no entries and no class ticked, differ from what the
// dialog opens with, so a script that never ran would fail the check of the defaults.
struct OptionsView
{
    QString length;
    int entries = 0;
    bool upper = false;
    bool lower = false;
    bool digits = false;
};

OptionsView Look(const OptionsDialog &dialog)
{
    auto *lengthBox = Child<QComboBox>(dialog, "passwordLength");
    // The initialisers follow the member order of OptionsView: text, entry count, upper, lower,
    // digits. The last three are all bool, so swapping two of them would still compile and mix up
    // the classes.
    return {lengthBox->currentText(), lengthBox->count(),
            Child<QCheckBox>(dialog, "useUpperCase")->isChecked(),
            Child<QCheckBox>(dialog, "useLowerCase")->isChecked(),
            Child<QCheckBox>(dialog, "useDigits")->isChecked()};
}

} // namespace

// The Options dialog and the generator settings it edits.
class TestOptionsDialog : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this before each test function and again before each data row, so a row starts
    // from reset helpers whatever the one before it did.
    void init() { ResetDialogSeams(); }
    // Runs after each test and each data row, so a script still queued fails the row that left it
    // there instead of disturbing the next.
    void cleanup() { QCOMPARE(ModalDialog::QueuedScripts(), 0); }

    void opensWithTheDefaults()
    {
        GeneratorSettings settings;
        OptionsDialog dialog(nullptr, settings);
        OptionsView view;
        PlayDialog(dialog, [&view](OptionsDialog &shown) { view = Look(shown); });
        QCOMPARE(dialog.windowTitle(), Texts::kOptionsCaption);
        QCOMPARE(view.length, QStringLiteral("8"));
        // One entry for each length from 2 to 128: 128 - 2 + 1 = 127.
        QCOMPARE(view.entries, 127);
        QVERIFY(view.upper && view.lower && view.digits);
    }

    void lastCheckedClassStaysChecked()
    {
        GeneratorSettings settings;
        OptionsDialog dialog(nullptr, settings);
        OptionsView view;
        PlayDialog(dialog, [&view](OptionsDialog &shown) {
            // The order of the clicks matters. Upper case and digits go first, which leaves lower
            // case as the last class ticked when it is clicked, and that third click must not
            // untick it. The view is taken before OK, so the box itself is checked as well as the
            // stored value.
            QTest::mouseClick(Child<QCheckBox>(shown, "useUpperCase"), Qt::LeftButton);
            QTest::mouseClick(Child<QCheckBox>(shown, "useDigits"), Qt::LeftButton);
            QTest::mouseClick(Child<QCheckBox>(shown, "useLowerCase"), Qt::LeftButton);
            view = Look(shown);
            shown.accept();
        });
        QVERIFY(!view.upper);
        QVERIFY(view.lower);
        QVERIFY(!view.digits);
        QCOMPARE(settings.useUpperCase, 0u);
        QCOMPARE(settings.useLowerCase, 1u);
        QCOMPARE(settings.useDigits, 0u);
    }

    void okStoresTheChosenLength_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<quint32>("length");
        // The rows cover both ends of the list and two lengths inside it. In an ascending list
        // that starts at 2, the entry "30" sits at index 28, so storing the index in place of the
        // length would fail.
        QTest::newRow("shortest") << QStringLiteral("2") << 2u;
        QTest::newRow("thirty") << QStringLiteral("30") << 30u;
        QTest::newRow("longest") << QStringLiteral("128") << 128u;
        QTest::newRow("twelve") << QStringLiteral("12") << 12u;
    }

    void okStoresTheChosenLength()
    {
        QFETCH(QString, entry);
        QFETCH(quint32, length);
        GeneratorSettings settings;
        OptionsDialog dialog(nullptr, settings);
        const int result = PlayDialog(dialog, [&entry](OptionsDialog &shown) {
            auto *lengthBox = Child<QComboBox>(shown, "passwordLength");
            // findText compares the whole text by default, so "2" does not pick "12". It gives -1
            // for a text that is not in the list, which would leave no valid choice to store.
            lengthBox->setCurrentIndex(lengthBox->findText(entry));
            shown.accept();
        });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(settings.length, length);
        // Changing the length must leave the character classes as they were; upper case starts at
        // 1.
        QCOMPARE(settings.useUpperCase, 1u);
    }

    // The main window's Options also set when the safe locks: OK stores the minutes,
    // Cancel keeps them, and a hand-edited number shows as the nearest one allowed.
    void lockMinutesAreEditedWithTheRest_data()
    {
        // stored goes into the dialog, shown is what the box holds on opening, typed is then set
        // in it, ok picks accept or reject, and kept is the caller's value afterwards.
        QTest::addColumn<quint32>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint32>("kept");
        // Zero minutes is a value the box accepts and OK stores; it is neither raised to 1 nor
        // taken as no entry.
        QTest::newRow("OK") << 5u << 5 << 0 << true << 0u;
        QTest::newRow("Cancel") << 5u << 5 << 30 << false << 5u;
        // 5000 is above the limit of 999 passed to the dialog, so the box opens at 999 and OK
        // writes 999 over the 5000.
        QTest::newRow("over the most") << 5000u << 999 << 999 << true << 999u;
    }

    void lockMinutesAreEditedWithTheRest()
    {
        QFETCH(quint32, stored);
        QFETCH(int, shown);
        QFETCH(int, typed);
        QFETCH(bool, ok);
        QFETCH(quint32, kept);
        GeneratorSettings settings;
        quint32 minutes = stored;
        bool strong = false;
        // The dialog writes to strong and minutes when it is accepted, so both are declared before
        // it and outlive it. The last argument is the largest number of minutes the box can show.
        OptionsDialog dialog(nullptr, settings, strong, minutes, 999);
        // No row expects -1, so the comparison below fails if the script never read the box.
        int seen = -1;
        PlayDialog(dialog, [&](OptionsDialog &played) {
            auto *box = Child<QSpinBox>(played, "lockMinutes");
            seen = box->value();
            box->setValue(typed);
            ok ? played.accept() : played.reject();
        });
        QCOMPARE(seen, shown);
        QCOMPARE(minutes, kept);
    }

    void cancelLeavesTheSettingsAlone()
    {
        GeneratorSettings settings;
        // Neither value is the default (8 and 1), so a dialog that put the defaults back on Cancel
        // would be caught too.
        settings.length = 17;
        settings.useDigits = 0;
        const GeneratorSettings before = settings;
        OptionsDialog dialog(nullptr, settings);
        PlayDialog(dialog, [](OptionsDialog &shown) {
            // Each edit moves a widget away from what is stored: the length from 17 to the first
            // entry, upper case from on to off, digits from off to on. Any one of them written on
            // Cancel would break the comparison.
            Child<QComboBox>(shown, "passwordLength")->setCurrentIndex(0);
            QTest::mouseClick(Child<QCheckBox>(shown, "useUpperCase"), Qt::LeftButton);
            QTest::mouseClick(Child<QCheckBox>(shown, "useDigits"), Qt::LeftButton);
            shown.reject();
        });
        QVERIFY(settings == before);
    }

    // A settings file edited by hand may hold what the dialog cannot show.
    void storedSettingsOutOfRangeShowTheNearest_data()
    {
        QTest::addColumn<quint32>("stored");
        QTest::addColumn<QString>("shown");
        // Below the range the nearest entry is 2, above it 128, and 31 passes through as a length
        // that must not be altered.
        QTest::newRow("zero") << 0u << QStringLiteral("2");
        QTest::newRow("one") << 1u << QStringLiteral("2");
        QTest::newRow("thirty-one") << 31u << QStringLiteral("31");
        QTest::newRow("129") << 129u << QStringLiteral("128");
        // 4000000000 does not fit a signed 32-bit int, where it would turn into -294967296.
        // Clamped as that negative number it would show as 2, so this row requires the comparison
        // with the limits to be made unsigned or in a wider type.
        QTest::newRow("huge") << 4000000000u << QStringLiteral("128");
    }

    void storedSettingsOutOfRangeShowTheNearest()
    {
        QFETCH(quint32, stored);
        QFETCH(QString, shown);
        GeneratorSettings settings;
        settings.length = stored;
        // With all three classes off there would be no letter or digit to draw from. The dialog
        // answers this by opening with all three ticked, as checked below.
        settings.useUpperCase = 0;
        settings.useLowerCase = 0;
        settings.useDigits = 0;
        OptionsDialog dialog(nullptr, settings);
        OptionsView view;
        PlayDialog(dialog, [&view](OptionsDialog &open) {
            view = Look(open);
            open.accept();
        });
        QCOMPARE(view.length, shown);
        QVERIFY(view.upper && view.lower && view.digits);
        // Accepting without touching anything stores the corrected length: 129 goes in and 128
        // comes out.
        QCOMPARE(settings.length, shown.toUInt());
    }

    void strongNewSafesSwitch_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("kept");
        // The script always flips the box, so kept differs from stored after OK and equals it
        // after Cancel.
        QTest::newRow("off, ticked, OK") << false << true << true;
        QTest::newRow("off, ticked, Cancel") << false << false << false;
        QTest::newRow("on, unticked, OK") << true << true << false;
    }

    void strongNewSafesSwitch()
    {
        QFETCH(bool, stored);
        QFETCH(bool, ok);
        QFETCH(bool, kept);
        GeneratorSettings settings;
        bool strong = stored;
        quint32 minutes = 5;
        OptionsDialog dialog(nullptr, settings, strong, minutes, 999);
        // Starts as the opposite of the expected state, so the check cannot pass unless the script
        // has read the box.
        bool shown = !stored;
        PlayDialog(dialog, [&](OptionsDialog &open) {
            auto *box = Child<QCheckBox>(open, "strongNewSafes");
            // Read before the flip on the next line; afterwards it would give the new state
            // instead of the one the dialog opened with.
            shown = box->isChecked();
            box->setChecked(!stored);
            if (ok)
                open.accept();
            else
                open.reject();
        });
        QCOMPARE(shown, stored);
        QCOMPARE(strong, kept);
        // The switch belongs to the safe, so the generator settings still equal a fresh set, even
        // after OK.
        QCOMPARE(settings, GeneratorSettings());
    }

    // The choices beside the length and classes start off, show what is stored, and OK
    // stores what the user set; Cancel keeps the settings.
    void generatorChoicesAreEdited()
    {
        GeneratorSettings settings;
        OptionsDialog dialog(nullptr, settings);
        // Both flags start as true and are expected to be false, so they prove that the script
        // read the fields before ticking anything.
        bool symbolsFieldEnabled = true;
        bool wordsEnabled = true;
        PlayDialog(dialog, [&](OptionsDialog &shown) {
            // A failing QVERIFY returns from the lambda alone. The failure is still recorded, but
            // the rest of the script, accept included, is skipped.
            QVERIFY(!Child<QCheckBox>(shown, "useSymbols")->isChecked());
            QVERIFY(!Child<QCheckBox>(shown, "passphrase")->isChecked());
            symbolsFieldEnabled = Child<QLineEdit>(shown, "symbols")->isEnabled();
            wordsEnabled = Child<QSpinBox>(shown, "wordCount")->isEnabled();
            QTest::mouseClick(Child<QCheckBox>(shown, "useSymbols"), Qt::LeftButton);
            // Letters and repeats are dropped when the symbols are stored, and the order is kept:
            // of a, #, b, #, % there remain # and %, giving "#%".
            Child<QLineEdit>(shown, "symbols")->setText(QStringLiteral("a#b#%"));
            QTest::mouseClick(Child<QCheckBox>(shown, "excludeLookAlikes"), Qt::LeftButton);
            QTest::mouseClick(Child<QCheckBox>(shown, "eachClass"), Qt::LeftButton);
            // Ticked before the word fields are filled, because wordCount starts out disabled and
            // a disabled widget does not react to simulated input.
            QTest::mouseClick(Child<QCheckBox>(shown, "passphrase"), Qt::LeftButton);
            Child<QSpinBox>(shown, "wordCount")->setValue(8);
            auto *separator = Child<QLineEdit>(shown, "wordSeparator");
            // keyClicks types into what is already there, so the separator shown at opening has to
            // go first.
            separator->clear();
            // Four characters are typed and three are stored, "-_-": the field takes no more than
            // three.
            QTest::keyClicks(separator, QStringLiteral("-_-_"));
            shown.accept();
        });
        QVERIFY(!symbolsFieldEnabled);
        QVERIFY(!wordsEnabled);
        QVERIFY(settings.useSymbols);
        QCOMPARE(settings.symbols, QStringLiteral("#%"));
        QVERIFY(settings.excludeLookAlikes);
        QVERIFY(settings.eachClass);
        QCOMPARE(settings.kind, GeneratorKind::Passphrase);
        QCOMPARE(settings.wordCount, 8u);
        QCOMPARE(settings.wordSeparator, QStringLiteral("-_-"));
        // The four settings that were always stored stay as they were.
        QCOMPARE(settings.length, 8u);
        // Each class counts as 1 when on, so a sum of 3 means that none of them was switched off.
        QCOMPARE(settings.useUpperCase + settings.useLowerCase + settings.useDigits, 3u);

        // A second dialog over the same settings shows that what OK stored is read back, and its
        // Cancel is tested against settings that are no longer the defaults.
        const GeneratorSettings before = settings;
        OptionsDialog again(nullptr, settings);
        PlayDialog(again, [](OptionsDialog &shown) {
            QVERIFY(Child<QCheckBox>(shown, "passphrase")->isChecked());
            QCOMPARE(Child<QSpinBox>(shown, "wordCount")->value(), 8);
            QTest::mouseClick(Child<QCheckBox>(shown, "useSymbols"), Qt::LeftButton);
            shown.reject();
        });
        QVERIFY(settings == before);
    }

    // The window's Options keep old passwords on edit when ticked and remember the breach
    // list, typed or chosen with Browse...; a cancelled Browse keeps the typed path.
    void healthGroup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("browsed"); // empty: Browse is cancelled
        QTest::addColumn<QString>("stored");
        // The blanks around a typed path are trimmed before it is stored, and the cancelled Browse
        // does not empty the field.
        QTest::newRow("typed") << QStringLiteral(" /data/list.txt ") << QString()
                               << QStringLiteral("/data/list.txt");
        QTest::newRow("browsed") << QString() << QStringLiteral("/home/u/pwned.txt")
                                 << QStringLiteral("/home/u/pwned.txt");
        // An empty field is a valid choice: it clears the path stored before instead of keeping
        // it.
        QTest::newRow("cleared") << QString() << QString() << QString();
    }

    void healthGroup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, browsed);
        QFETCH(QString, stored);
        GeneratorSettings settings;
        bool strong = false;
        quint32 minutes = 5;
        bool keep = false;
        // No row stores this path, so a dialog that left the list untouched on OK would fail.
        QString list = QStringLiteral("/old/list.txt");
        OptionsDialog dialog(nullptr, settings, strong, minutes, 999);
        // Must come before the dialog is played, since the script looks for the widgets this call
        // adds. The dialog reads keep and list now and writes them on OK.
        dialog.AddHealthGroup(keep, list);
        QString shownList;
        PlayDialog(dialog, [&](OptionsDialog &open) {
            shownList = Child<QLineEdit>(open, "breachList")->text();
            QTest::mouseClick(Child<QCheckBox>(open, "keepOldPasswords"), Qt::LeftButton);
            Child<QLineEdit>(open, "breachList")->setText(typed);
            // click() runs the Browse handler before it returns, so the answer of the file dialog
            // has to be queued first.
            FileDialog::QueueFileName(browsed);
            Child<QPushButton>(open, "browseBreachList")->click();
            open.accept();
        });
        QCOMPARE(shownList, QStringLiteral("/old/list.txt"));
        QVERIFY(keep);
        QCOMPARE(list, stored);
    }

    // The keyring's category is a category name in the safe: OK takes a name the safe can
    // store (trimmed; a blank field keeps the one before), and refuses one holding a control
    // character, naming it and its place and selecting it, with the settings unchanged.
    void keyringCategory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: accepted at the first OK
        // What the field has selected after a refusal. In refused rows, stored is the category
        // while the dialog is still open, not the final one.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("stored");
        const QString label = QStringLiteral("Category of the keyring's secrets holds ");
        QTest::newRow("name") << QStringLiteral(" Desktop keys ") << QString() << QString()
                              << QStringLiteral("Desktop keys");
        QTest::newRow("blank") << QStringLiteral("  ") << QString() << QString()
                               << QStringLiteral("Keyring");
        // A tab is a control character too, but one a safe can store, so it is accepted and kept
        // inside the name.
        QTest::newRow("tab kept") << QStringLiteral("a\tb") << QString() << QString()
                                  << QStringLiteral("a\tb");
        // Places count from 1: W, e and b are 1 to 3, so the escape character is at 4.
        QTest::newRow("escape") << QStringLiteral("Web\u001B[2J")
                                << label
                                       + QStringLiteral("U+001B at character 4, which a safe "
                                                        "cannot store.")
                                << QStringLiteral("\u001B") << QStringLiteral("Keyring");
        // The first character lies beyond U+FFFF and takes two UTF-16 units in a QString. The NUL
        // is therefore at index 2 but is the second character, so the message must count
        // characters; counting units would name place 3.
        QTest::newRow("NUL after a pair")
            << QString::fromUcs4(U"\U0001F511") + QChar(0)
            << label + QStringLiteral("U+0000 at character 2, which a safe cannot store.")
            << QString(QChar(0)) << QStringLiteral("Keyring");
    }

    void keyringCategory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, selected);
        QFETCH(QString, stored);
        GeneratorSettings settings;
        bool strong = false;
        quint32 minutes = 5;
        bool enabled = false;
        bool saveAtOnce = false;
        QString category = QStringLiteral("Keyring");
        OptionsDialog dialog(nullptr, settings, strong, minutes, 999);
        dialog.AddKeyringGroup(enabled, saveAtOnce, category, QString());
        QList<MessageBox::Shown> shownMessages;
        QString selection;
        QString categoryWhileOpen;
        // Starts as true because a refused OK must leave the caller's flag at false, although the
        // box is ticked by then.
        bool enabledWhileOpen = true;
        const int result = PlayDialog(dialog, [&](OptionsDialog &open) {
            auto *field = Child<QLineEdit>(open, "keyringCategory");
            QTest::mouseClick(Child<QCheckBox>(open, "keyringEnabled"), Qt::LeftButton);
            field->setText(typed);
            open.accept();
            shownMessages = MessageBox::TakeShown();
            // No message means that the first OK was taken, so the script is done. Otherwise the
            // dialog is still open and needs a second, valid name.
            if (shownMessages.isEmpty())
                return;
            // Must be read before setText below, which replaces the text and drops the selection.
            selection = field->selectedText();
            categoryWhileOpen = category;
            enabledWhileOpen = enabled;
            field->setText(QStringLiteral("Fixed"));
            open.accept();
        });
        QCOMPARE(result, QDialog::Accepted);
        if (refusal.isEmpty()) {
            QCOMPARE(shownMessages.size(), 0);
            QCOMPARE(category, stored);
            QVERIFY(enabled);
            return;
        }
        QCOMPARE(shownMessages.size(), 1);
        QCOMPARE(shownMessages[0].text, refusal);
        QCOMPARE(selection, selected);
        // The refused OK wrote nothing: neither the name nor the ticked box reached the caller
        // until the corrected name was accepted.
        QCOMPARE(categoryWhileOpen, stored);
        QVERIFY(!enabledWhileOpen);
        QCOMPARE(category, QStringLiteral("Fixed"));
    }

    // A screen reader reads every box by its label, the length box included (whose chosen
    // entry would otherwise be read as its name), and the label's mnemonic is no letter of it.
    void boxesAreNamedByTheirLabels()
    {
        // Comes before the first accessible query, because Qt keeps the interface it first creates
        // for an object and would go on using that one.
        ComboBoxInterface::Install();
        GeneratorSettings settings;
        bool strong = false;
        quint32 minutes = 5;
        bool keyring = true;
        bool atOnce = false;
        QString category = QStringLiteral("Keyring");
        bool keepOld = true;
        QString breaches;
        OptionsDialog dialog(nullptr, settings, strong, minutes, 60);
        // Both optional groups are added so that the labels of their boxes are checked in the loop
        // as well.
        dialog.AddKeyringGroup(keyring, atOnce, category, QString());
        dialog.AddHealthGroup(keepOld, breaches);
        QStringList named;
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            // A label's buddy is the widget its mnemonic moves to. Labels without one name no box
            // and are skipped.
            QWidget *box = label->buddy();
            if (!box)
                continue;
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(box);
            QVERIFY(read);
            // The ampersand marks the mnemonic and is not part of the name: a label "&Length" must
            // be read as "Length".
            QCOMPARE(read->text(QAccessible::Name), QString(label->text()).remove(u'&'));
            named << box->objectName();
        }
        // Without these two checks the loop would also pass if no label had a buddy.
        QVERIFY(named.contains(QStringLiteral("passwordLength")));
        QVERIFY(named.contains(QStringLiteral("keyringCategory")));
        QAccessibleInterface *length
            = QAccessible::queryAccessibleInterface(Child<QComboBox>(dialog, "passwordLength"));
        QCOMPARE(length->role(), QAccessible::ComboBox);
        // The chosen entry is given as the value, apart from the name, so a screen reader can tell
        // the two.
        QCOMPARE(length->text(QAccessible::Value), QStringLiteral("8"));
    }

    void generatorOnlyDialogHasNoSafeSwitch()
    {
        GeneratorSettings settings;
        OptionsDialog dialog(nullptr, settings);
        // Child gives null for a widget that does not exist. The short constructor has no variable
        // to store this switch in, so the box must be missing and not merely unticked.
        QVERIFY(!Child<QCheckBox>(dialog, "strongNewSafes"));
    }
};

// Returns what qExec returns: 0 when the tests pass, otherwise the number of failures. The caller
// must already have created the QApplication, as the tests build widgets.
int RunOptionsDialogTests(int argc, char **argv)
{
    TestOptionsDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_OptionsDialog.moc"
