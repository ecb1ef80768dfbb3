/*
 * Runs the entry dialogs through scripted sessions and checks both what they show and what they
 * hand back. A test sets up a dialog, gives PlayDialog a script that finds widgets by object name
 * and acts on them, and then compares the result, the dialog's getters and whatever the script
 * collected. A script that expects a refusal takes the recorded messages between the refused OK
 * and the next one. Data-driven tests share helpers that build a dialog from a row's text and read
 * back its accepted text. The queue of scripts outlives a single test, so cleanup() demands that
 * it is empty.
 */
#include "DialogTestSupport.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/CardAddingDialog.h"
#include "dialogs/FindDialog.h"
#include "dialogs/MultiLineField.h"
#include "dialogs/OneFieldDialog.h"
#include "dialogs/OpenSafeDialog.h"
#include "dialogs/PasswordDialog.h"
#include "dialogs/PasswordGeneratingDialog.h"
#include "dialogs/PresetText.h"
#include "dialogs/TwoFieldDialog.h"
#include "document/CardTemplates.h"
#include "resources/Texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// A dialog of the program by the name of its test row, made as its command makes it.
std::unique_ptr<ModalDialog> MakeDialog(const QString &kind, GeneratorSettings &settings)
{
    // The comparisons are exact, and a name that matches none of them ends in the PasswordDialog
    // at the bottom. A new kind of dialog therefore needs its own branch here before a row can use
    // its name.
    if (kind == QStringLiteral("card adding"))
        return std::make_unique<CardAddingDialog>(nullptr, settings);
    if (kind == QStringLiteral("two fields"))
        return std::make_unique<TwoFieldDialog>(nullptr, settings);
    if (kind == QStringLiteral("one field"))
        return std::make_unique<OneFieldDialog>(nullptr, settings);
    if (kind == QStringLiteral("find"))
        return std::make_unique<FindDialog>(nullptr, settings);
    if (kind == QStringLiteral("password generating"))
        return std::make_unique<PasswordGeneratingDialog>(nullptr, settings);
    if (kind == QStringLiteral("open safe"))
        return std::make_unique<OpenSafeDialog>(nullptr);
    return std::make_unique<PasswordDialog>(nullptr);
}

// What the dialog took from the field after OK.
QString AcceptedText(ModalDialog &dialog, const QString &field)
{
    // The dialog's own type picks the getter, so the field name matters only for the dialog that
    // has two texts.
    if (auto *adding = dynamic_cast<CardAddingDialog *>(&dialog))
        return adding->CardName();
    if (auto *one = dynamic_cast<OneFieldDialog *>(&dialog))
        return one->Text();
    // This cast is unchecked: by now the dialog must be a TwoFieldDialog. A row that passes
    // another kind needs a dynamic_cast branch above, or the behavior is undefined.
    auto &two = static_cast<TwoFieldDialog &>(dialog);
    return field == QStringLiteral("firstText") ? two.FirstText() : two.SecondText();
}

// Texts a safe can hold that a one-line field of 256 characters cannot show as they are.
void AddStoredTexts()
{
    // The column name has to match the QFETCH in the tests that use these rows.
    QTest::addColumn<QString>("stored");
    // This is 44 characters over the limit of 256, so a text read back from the field would come
    // out shorter than the stored one.
    QTest::newRow("300 characters") << QString(300, QLatin1Char('n'));
    // Both kinds of line break are mixed here, so turning \r\n into \n would already make the
    // comparison fail.
    QTest::newRow("line breaks") << QStringLiteral("first line\nsecond line\r\nthird");
    QTest::newRow("ordinary") << QStringLiteral("Bank");
}

} // namespace

// The dialogs that ask for names, values, a new card and a search text.
class TestEntryDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init() { ResetDialogSeams(); }
    // Runs after each test function and each data row, so a script that was queued but not played
    // counts against the row that left it.
    void cleanup() { QCOMPARE(ModalDialog::QueuedScripts(), 0); }

    void cardAddingListsTheTemplates()
    {
        GeneratorSettings settings;
        CardAddingDialog dialog(nullptr, settings);
        dialog.SetTemplates(CardTemplates);
        QStringList names;
        QStringList summaries;
        // Stays -1 unless exactly one row is selected, so no selection and several selected rows
        // both fail the comparison with 0.
        int selectedRow = -1;
        // The script only collects, and the comparisons follow once the dialog is closed. A
        // failing QCOMPARE returns from the function it stands in, which inside the script would
        // be the lambda and not the test.
        PlayDialog(dialog, [&](CardAddingDialog &shown) {
            auto *list = Child<QTreeWidget>(shown, "templates");
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                names << list->topLevelItem(row)->text(0);
                summaries << list->topLevelItem(row)->text(1);
            }
            const QList<QTreeWidgetItem *> selected = list->selectedItems();
            if (selected.size() == 1)
                selectedRow = list->indexOfTopLevelItem(selected.constFirst());
            shown.reject();
        });
        // Has to come before the loop: a failure here ends the test before names[row] could index
        // past the end of a shorter list.
        QCOMPARE(names.size(), kCardTemplateCount);
        for (int row = 0; row < kCardTemplateCount; ++row) {
            QCOMPARE(names[row], QString::fromUtf16(CardTemplates[row].name));
            QCOMPARE(summaries[row], QString::fromUtf16(CardTemplates[row].summary));
        }
        // The loop compares the list with the table it was filled from; these two literals also
        // pin the ends of the table itself.
        QCOMPARE(names.constFirst(), QStringLiteral("Empty"));
        QCOMPARE(names.constLast(), QStringLiteral("Cellular SIM"));
        QCOMPARE(selectedRow, 0);
        QCOMPARE(dialog.windowTitle(), Texts::kCardAddingCaption);
    }

    void cardAddingGivesNameAndChosenTemplate()
    {
        GeneratorSettings settings;
        CardAddingDialog dialog(nullptr, settings);
        dialog.SetTemplates(CardTemplates);
        const int result = PlayDialog(dialog, [](CardAddingDialog &shown) {
            // Three spaces count as a name: only an empty one is refused, and the spaces come back
            // untrimmed.
            QTest::keyClicks(Child(shown, "cardName"), QStringLiteral("   "));
            auto *list = Child<QTreeWidget>(shown, "templates");
            // Rows count from 0, so this is the tenth template. The table must keep at least ten,
            // because topLevelItem() returns null beyond the end.
            list->setCurrentItem(list->topLevelItem(9));
            shown.accept();
        });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.CardName(), QStringLiteral("   "));
        QCOMPARE(dialog.TemplateIndex(), 9);
    }

    void cardAddingWithNoRowSelectedBuildsFromTheFirst()
    {
        GeneratorSettings settings;
        CardAddingDialog dialog(nullptr, settings);
        dialog.SetTemplates(CardTemplates);
        PlayDialog(dialog, [](CardAddingDialog &shown) {
            QTest::keyClicks(Child(shown, "cardName"), QStringLiteral("Mail"));
            // Takes away the selection that the dialog starts with, so OK is pressed with no row
            // selected and TemplateIndex() has to answer 0.
            Child<QTreeWidget>(shown, "templates")->clearSelection();
            shown.accept();
        });
        QCOMPARE(dialog.CardName(), QStringLiteral("Mail"));
        QCOMPARE(dialog.TemplateIndex(), 0);
    }

    void cardAddingRefusesAnEmptyName()
    {
        GeneratorSettings settings;
        CardAddingDialog dialog(nullptr, settings);
        dialog.SetTemplates(CardTemplates);
        QList<MessageBox::Shown> shownMessages;
        const int result = PlayDialog(dialog, [&shownMessages](CardAddingDialog &shown) {
            // The name is still empty, so this OK must leave the dialog open with a message. The
            // typing and the second accept() below rely on that.
            shown.accept();
            // Taken before the second OK, so that the list holds the messages of the first one
            // alone.
            shownMessages = MessageBox::TakeShown();
            // 300 characters are typed and the field keeps the first 256, which is the length
            // expected of CardName() below.
            QTest::keyClicks(Child(shown, "cardName"), QString(300, QLatin1Char('c')));
            shown.accept();
        });
        QCOMPARE(shownMessages.size(), 1);
        QCOMPARE(shownMessages[0].text, Texts::kEnterCardName);
        QCOMPARE(shownMessages[0].icon, MessageBox::Icon::Information);
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.CardName(), QString(256, QLatin1Char('c')));
    }

    void twoFieldRefusesOnlyAnEmptyFirstField_data()
    {
        // The row without a label makes the test skip SetSecondLabel, so the rule is checked with
        // the dialog's initial label and with a replaced one.
        QTest::addColumn<QString>("secondLabel");
        QTest::newRow("description") << QString();
        QTest::newRow("value") << Texts::kValueLabel;
    }

    void twoFieldRefusesOnlyAnEmptyFirstField()
    {
        QFETCH(QString, secondLabel);
        GeneratorSettings settings;
        TwoFieldDialog dialog(nullptr, settings);
        if (!secondLabel.isEmpty())
            dialog.SetSecondLabel(secondLabel);
        QList<MessageBox::Shown> shownMessages;
        QWidget *focusAfterRefusal = nullptr;
        const int result = PlayDialog(dialog, [&](TwoFieldDialog &shown) {
            // The focus is moved away from the first field on purpose. Finding it there after the
            // refusal then shows that the refusal moved it.
            Child(shown, "secondText")->setFocus();
            shown.accept();
            shownMessages = MessageBox::TakeShown();
            // Asks the dialog and not the application for its focus widget, which gives an answer
            // even when the window is not the active one.
            focusAfterRefusal = shown.focusWidget();
            QTest::keyClicks(Child(shown, "firstText"), QStringLiteral("Home"));
            shown.accept();
        });
        QCOMPARE(shownMessages.size(), 1);
        QCOMPARE(shownMessages[0].text, QStringLiteral("Please enter the Name"));
        QCOMPARE(shownMessages[0].icon, MessageBox::Icon::Information);
        QCOMPARE(focusAfterRefusal, Child(dialog, "firstText"));
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.FirstText(), QStringLiteral("Home"));
        // The second field was left empty for both OKs, yet only the first field caused a message.
        QCOMPARE(dialog.SecondText(), QString());
    }

    void twoFieldShowsItsInputs()
    {
        GeneratorSettings settings;
        TwoFieldDialog dialog(nullptr, settings);
        dialog.SetFirstLabel(QStringLiteral("Name"));
        dialog.SetSecondLabel(Texts::kValueLabel);
        dialog.SetFirstText(QStringLiteral("Login"));
        dialog.SetSecondText(QStringLiteral("jdoe"));
        QStringList shownTexts;
        PlayDialog(dialog, [&shownTexts](TwoFieldDialog &shown) {
            // Label and text of the first field come before those of the second; the expected list
            // below depends on this order.
            shownTexts << Child<QLabel>(shown, "firstLabel")->text()
                       << Child(shown, "firstText")->text()
                       << Child<QLabel>(shown, "secondLabel")->text()
                       << Child(shown, "secondText")->text();
            // Only the second field is edited, so FirstText() must still give the preset "Login"
            // while SecondText() gives the new "john".
            Child(shown, "secondText")->setText(QStringLiteral("john"));
            shown.accept();
        });
        QCOMPARE(shownTexts, (QStringList{QStringLiteral("Name"), QStringLiteral("Login"),
                                          QStringLiteral("Value"), QStringLiteral("jdoe")}));
        QCOMPARE(dialog.FirstText(), QStringLiteral("Login"));
        QCOMPARE(dialog.SecondText(), QStringLiteral("john"));
        QCOMPARE(dialog.windowTitle(), Texts::kEnterValueCaption);
    }

    void twoFieldKeepsAStoredTextLeftUnchanged_data() { AddStoredTexts(); }

    void twoFieldKeepsAStoredTextLeftUnchanged()
    {
        QFETCH(QString, stored);
        GeneratorSettings settings;
        TwoFieldDialog dialog(nullptr, settings);
        dialog.SetFirstText(QStringLiteral("OldPassword: 1/2/2024 10:00:00"));
        dialog.SetSecondText(stored);
        // OK is pressed without touching a field. With the row of 300 characters, SecondText()
        // must return all 300, although typing into the field stops at 256.
        const int result = PlayDialog(dialog, [](TwoFieldDialog &shown) { shown.accept(); });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.SecondText(), stored);

        // The same text as a name, with the value edited.
        TwoFieldDialog nameDialog(nullptr, settings);
        // Here the long or broken text sits in the first field while the second is edited. Each
        // field has to be judged by itself: an edit in one must not cause the other to be read
        // back in its shortened form.
        nameDialog.SetFirstText(stored);
        PlayDialog(nameDialog, [](TwoFieldDialog &shown) {
            QTest::keyClicks(Child(shown, "secondText"), QStringLiteral("new"));
            shown.accept();
        });
        QCOMPARE(nameDialog.FirstText(), stored);
        QCOMPARE(nameDialog.SecondText(), QStringLiteral("new"));
    }

    void typedTextIsLimitedTo256Characters()
    {
        GeneratorSettings settings;
        TwoFieldDialog twoFields(nullptr, settings);
        PlayDialog(twoFields, [](TwoFieldDialog &shown) {
            // 257 is the first length over the limit, so exactly one character is dropped and 256
            // remain. The limit applies to typing; a longer stored text that is left alone is kept
            // whole.
            QTest::keyClicks(Child(shown, "firstText"), QString(257, QLatin1Char('a')));
            QTest::keyClicks(Child(shown, "secondText"), QString(257, QLatin1Char('b')));
            shown.accept();
        });
        QCOMPARE(twoFields.FirstText(), QString(256, QLatin1Char('a')));
        QCOMPARE(twoFields.SecondText(), QString(256, QLatin1Char('b')));

        OneFieldDialog oneField(nullptr, settings);
        PlayDialog(oneField, [](OneFieldDialog &shown) {
            QTest::keyClicks(Child(shown, "text"), QString(257, QLatin1Char('c')));
            shown.accept();
        });
        QCOMPARE(oneField.Text(), QString(256, QLatin1Char('c')));
    }

    void fieldsRefuseCharactersASafeCannotHold_data()
    {
        // The test types "ab" first, and the position in the last column counts from 1 and
        // includes those two. For "c", U+0007, "d" the field holds a, b, c and then the bad
        // character, which is character 4.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("pasted"); // after "ab" typed
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("where");
        // Takes its arguments in the order of the columns above, after the row name; changing one
        // order means changing the other.
        const auto row
            = [](const char *name, const char *dialog, const char *field, const char *label,
                 const QString &pasted, const QString &bad, const char *where) {
                  QTest::newRow(name)
                      << QString::fromLatin1(dialog) << QString::fromLatin1(field)
                      << QString::fromLatin1(label) << pasted << bad << QString::fromLatin1(where);
              };
        row("card name", "card adding", "cardName", "Card name", QStringLiteral("c\u0007d"),
            QStringLiteral("\u0007"), "U+0007 at character 4");
        row("name", "two fields", "firstText", "Name", QStringLiteral("\u000B"),
            QStringLiteral("\u000B"), "U+000B at character 3");
        row("description", "two fields", "secondText", "Description", QStringLiteral("x\u001By"),
            QStringLiteral("\u001B"), "U+001B at character 4");
        // "several lines" is no name that MakeDialog knows; the test turns it into a two-field
        // dialog with a line break preset. The break counts as a character: a, b, o, n, e, break,
        // t, w, o fill 1 to 9, and U+0000 is the tenth.
        row("value of several lines", "several lines", "secondText", "Description",
            QStringLiteral("one\ntwo") + QChar(0), QString(QChar(0)), "U+0000 at character 10");
        row("value", "one field", "text", "Name", QStringLiteral("\uFFFF"),
            QStringLiteral("\uFFFF"), "U+FFFF at character 3");
        // The character before the bad one takes two UTF-16 units but counts once: a, b, the wide
        // character, then U+0008 at 4. Counting units would give 5.
        row("after a character beyond U+FFFF", "one field", "text", "Name",
            QString::fromUcs4(U"\U0001F511\u0008"), QStringLiteral("\u0008"),
            "U+0008 at character 4");
        // Half of a surrogate pair stands for no character, so it is refused even though a QString
        // can hold it.
        row("lone surrogate", "one field", "text", "Name", QString(QChar(0xD800)),
            QString(QChar(0xD800)), "U+D800 at character 3");
    }

    // A character a safe cannot hold, typed or pasted, stays in the field as it came, and OK
    // says which it is and where, selects it and keeps the dialog open: the safe never
    // gets another text than the one shown. With the character taken out, OK takes the
    // text exactly, tab and line breaks included.
    void fieldsRefuseCharactersASafeCannotHold()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, pasted);
        QFETCH(QString, bad);
        QFETCH(QString, where);
        GeneratorSettings settings;
        std::unique_ptr<ModalDialog> shownDialog
            = dialog == QStringLiteral("several lines")
                  ? MakeDialog(QStringLiteral("two fields"), settings)
                  : MakeDialog(dialog, settings);
        // Has to be set before the dialog is played. The preset line break calls for a field of
        // several lines, which is why the script below handles a MultiLineField as well as a
        // QLineEdit.
        if (dialog == QStringLiteral("several lines"))
            static_cast<TwoFieldDialog &>(*shownDialog).SetSecondText(QStringLiteral("\n"));
        QList<MessageBox::Shown> refusal;
        QString shownText;
        QString selected;
        const int result = PlayDialog(*shownDialog, [&](ModalDialog &shown) {
            // Looked up as a plain QWidget, because the field's class differs between the rows.
            QWidget *edit = shown.findChild<QWidget *>(field);
            QVERIFY(edit);
            const auto setText = [edit](const QString &text) {
                if (auto *line = qobject_cast<QLineEdit *>(edit))
                    line->setText(text);
                else
                    static_cast<MultiLineField *>(edit)->SetText(text);
            };
            // Fills the fields that must not be empty, so that the refusal is about the bad
            // character and not about a missing name. The field under test may be among them and
            // is emptied again below.
            for (const char *name : {"cardName", "firstText", "text"}) {
                if (auto *other = shown.findChild<QLineEdit *>(QString::fromLatin1(name)))
                    other->setText(QStringLiteral("filled"));
            }
            // Starting from empty leaves the cursor behind "ab", where the paste goes in; the
            // positions in the rows count on that.
            setText(QString());
            QTest::keyClicks(edit, QStringLiteral("ab"));
            QGuiApplication::clipboard()->setText(pasted);
            // Called by name, since QLineEdit and MultiLineField both have a paste slot but
            // QWidget, the type at hand, has none.
            QMetaObject::invokeMethod(edit, "paste");
            shownText = PresetText::TextOf(edit);
            shown.accept();
            refusal = MessageBox::TakeShown();
            // Must be read before the next setText, which replaces the text and with it the
            // selection made by the refusal.
            if (auto *line = qobject_cast<QLineEdit *>(edit))
                selected = line->selectedText();
            else
                selected = static_cast<MultiLineField *>(edit)->textCursor().selectedText();
            setText(QStringLiteral("a\tb\u00E9") + QString::fromUcs4(U"\U0001F511"));
            shown.accept();
        });
        QCOMPARE(shownText, QStringLiteral("ab") + pasted);
        QCOMPARE(refusal.size(), 1);
        // For the card name row this reads "Card name holds U+0007 at character 4, which a safe
        // cannot store."
        QCOMPARE(refusal[0].text,
                 QStringLiteral("%1 holds %2, which a safe cannot store.").arg(label, where));
        QCOMPARE(selected, bad);
        QCOMPARE(result, QDialog::Accepted);
        // The first refusal was already taken inside the script, so this shows that the second OK
        // raised no message.
        QCOMPARE(MessageBox::TakeShown().size(), 0);
        QCOMPARE(AcceptedText(*shownDialog, field),
                 QStringLiteral("a\tb\u00E9") + QString::fromUcs4(U"\U0001F511"));
    }

    void oneFieldRefusesAnEmptyName()
    {
        GeneratorSettings settings;
        OneFieldDialog dialog(nullptr, settings);
        dialog.SetText(QStringLiteral("Visa"));
        QList<MessageBox::Shown> shownMessages;
        const int result = PlayDialog(dialog, [&shownMessages](OneFieldDialog &shown) {
            // Emptying the field is an edit, unlike leaving it alone: OK must refuse the empty
            // text and not fall back to the preset "Visa".
            Child(shown, "text")->clear();
            shown.accept();
            shownMessages = MessageBox::TakeShown();
            QTest::keyClicks(Child(shown, "text"), QStringLiteral("Master"));
            shown.accept();
        });
        QCOMPARE(shownMessages.size(), 1);
        QCOMPARE(shownMessages[0].text, QStringLiteral("Please enter the Name"));
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.Text(), QStringLiteral("Master"));
    }

    void oneFieldKeepsAStoredTextLeftUnchanged_data() { AddStoredTexts(); }

    void oneFieldKeepsAStoredTextLeftUnchanged()
    {
        QFETCH(QString, stored);
        GeneratorSettings settings;
        OneFieldDialog dialog(nullptr, settings);
        dialog.SetText(stored);
        // With no edit, Text() must return the stored text and not the form that the one-line
        // field can show.
        PlayDialog(dialog, [](OneFieldDialog &shown) { shown.accept(); });
        QCOMPARE(dialog.Text(), stored);
    }

    // Enter in the field presses OK, the default button; Escape cancels.
    void enterAcceptsAndEscapeCancels()
    {
        GeneratorSettings settings;
        OneFieldDialog accepted(nullptr, settings);
        const int acceptedResult = PlayDialog(accepted, [](OneFieldDialog &shown) {
            // The script shows the window itself, because the wait on the next line needs a window
            // that gets on screen.
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            QTest::keyClicks(Child(shown, "text"), QStringLiteral("Visa"));
            // The script does not call accept(), so the Accepted result can only come from this
            // key.
            QTest::keyClick(Child(shown, "text"), Qt::Key_Return);
        });
        QCOMPARE(acceptedResult, QDialog::Accepted);
        QCOMPARE(accepted.Text(), QStringLiteral("Visa"));

        OneFieldDialog cancelled(nullptr, settings);
        const int cancelledResult = PlayDialog(cancelled, [](OneFieldDialog &shown) {
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            QTest::keyClicks(Child(shown, "text"), QStringLiteral("Visa"));
            QTest::keyClick(Child(shown, "text"), Qt::Key_Escape);
        });
        QCOMPARE(cancelledResult, QDialog::Rejected);
        // The typed "Visa" is dropped on Escape. No text was set beforehand, so what remains is
        // empty.
        QCOMPARE(cancelled.Text(), QString());
    }

    void cancelKeepsTheTextsThatWereSet()
    {
        GeneratorSettings settings;
        OneFieldDialog dialog(nullptr, settings);
        dialog.SetText(QStringLiteral("Visa"));
        const int result = PlayDialog(dialog, [](OneFieldDialog &shown) {
            // The edit reaches the widget alone: Text() takes it over on OK, and after reject() it
            // still gives the preset.
            Child(shown, "text")->setText(QStringLiteral("Other"));
            shown.reject();
        });
        QCOMPARE(result, QDialog::Rejected);
        QCOMPARE(dialog.Text(), QStringLiteral("Visa"));
    }

    void findRefusesAnEmptyText()
    {
        GeneratorSettings settings;
        FindDialog dialog(nullptr, settings);
        QList<MessageBox::Shown> shownMessages;
        bool startsFromCurrent = false;
        const int result = PlayDialog(dialog, [&](FindDialog &shown) {
            // Read before anything is clicked, so it records the starting choice, and both buttons
            // are checked to show that just one of them is on.
            startsFromCurrent = Child<QRadioButton>(shown, "startFromCurrent")->isChecked()
                                && !Child<QRadioButton>(shown, "startFromFirst")->isChecked();
            shown.accept();
            shownMessages = MessageBox::TakeShown();
            QTest::keyClicks(Child(shown, "searchText"), QStringLiteral("Bank"));
            shown.accept();
        });
        QVERIFY(startsFromCurrent);
        QCOMPARE(shownMessages.size(), 1);
        QCOMPARE(shownMessages[0].text, QStringLiteral("Please enter the text to search"));
        QCOMPARE(shownMessages[0].icon, MessageBox::Icon::Information);
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.Text(), QStringLiteral("Bank"));
        QVERIFY(!dialog.StartFromFirst());
        QCOMPARE(dialog.windowTitle(), Texts::kFindCaption);
    }

    void findCanStartFromTheFirstItem()
    {
        GeneratorSettings settings;
        FindDialog dialog(nullptr, settings);
        PlayDialog(dialog, [](FindDialog &shown) {
            // The search text is not cut at 256 as the names are: all 400 characters must come
            // back.
            QTest::keyClicks(Child(shown, "searchText"), QString(400, QLatin1Char('x')));
            Child<QRadioButton>(shown, "startFromFirst")->click();
            shown.accept();
        });
        QVERIFY(dialog.StartFromFirst());
        QCOMPARE(dialog.Text(), QString(400, QLatin1Char('x')));
    }

    void firstFieldHasTheFocus_data()
    {
        // The row names double as the names given to MakeDialog, so renaming a row also changes
        // which dialog it builds.
        QTest::addColumn<QString>("field");
        QTest::newRow("card adding") << "cardName";
        QTest::newRow("two fields") << "firstText";
        QTest::newRow("one field") << "text";
        QTest::newRow("find") << "searchText";
        QTest::newRow("password generating") << "generatedPassword";
        QTest::newRow("open safe") << "password";
        QTest::newRow("password") << "password";
    }

    // A person types as soon as the dialog is up; the keys must reach the first field, not
    // the Edit button of the dialog's menu bar.
    void firstFieldHasTheFocus()
    {
        QFETCH(QString, field);
        GeneratorSettings settings;
        // The tag of the current row serves as the dialog's name, which saves a second column.
        std::unique_ptr<ModalDialog> dialog
            = MakeDialog(QString::fromLatin1(QTest::currentDataTag()), settings);
        QString focused;
        PlayDialog(*dialog, [&focused](ModalDialog &shown) {
            shown.show();
            // Waits for activation and not just exposure, since a window gets the keyboard focus
            // when it becomes active.
            QVERIFY(QTest::qWaitForWindowActive(&shown));
            // Without a focus widget the name stays empty, and the comparison fails with the
            // expected field name instead of reading through a null pointer.
            if (QWidget *widget = shown.focusWidget())
                focused = widget->objectName();
            shown.reject();
        });
        QCOMPARE(focused, field);
    }

    void aboutShowsTheVersion()
    {
        AboutDialog dialog(nullptr);
        const int result = PlayDialog(dialog, [](AboutDialog &shown) { shown.accept(); });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.windowTitle(), Texts::kAboutCaption);
        // Name and version are spelled out here, so this line has to change together with the
        // version that the dialog shows.
        QCOMPARE(Child<QLabel>(dialog, "version")->text(), QStringLiteral("Coffrel 1.2.25"));
        QVERIFY(!Child<QLabel>(dialog, "programIcon")->pixmap().isNull());
    }
};

int RunEntryDialogTests(int argc, char **argv)
{
    // qExec returns the number of failed tests, 0 when all pass. The tests create widgets, so a
    // QApplication must exist before this is called.
    TestEntryDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EntryDialogs.moc"
