/*
 * Opens the two-field dialog and the password generator with a script that works their fields, and
 * checks what the strength meter shows. PlayDialog runs the script while the dialog is up; the
 * script stores MeterReading snapshots in locals and then rejects the dialog, and the checks
 * follow once it has closed. Widgets are found by object name, so renaming them in the dialogs
 * breaks these tests. Expected texts are fixed for fixed passwords, and taken from
 * PasswordStrength::Estimate for a generated one.
 */
#include "DialogTestSupport.h"
#include "dialogs/MultiLineField.h"
#include "dialogs/PasswordGeneratingDialog.h"
#include "dialogs/TwoFieldDialog.h"
#include "generator/GeneratorSettings.h"
#include "resources/Texts.h"
#include "security/PasswordStrength.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// What a dialog's meter shows, read while the dialog is up.
struct MeterReading
{
    bool visible = false;
    QString text;
    // Stays at -1 when there is no meter, which tells that case from a meter that is merely
    // hidden.
    int steps = -1;
};

MeterReading ReadMeter(const QWidget &dialog)
{
    // The meter's label and bar are looked up without a null check below, so a dialog that has the
    // meter must have both of them.
    auto *meter = Child<QWidget>(dialog, "strengthMeter");
    if (meter == nullptr)
        return {};
    // isVisibleTo asks whether the meter would show if the dialog did, so the reading does not
    // depend on the dialog's own visibility.
    return {meter->isVisibleTo(&dialog), Child<QLabel>(dialog, "strengthText")->text(),
            Child<QProgressBar>(dialog, "strengthBar")->value()};
}

} // namespace

// The meter under the fields of the entry dialogs and the generator, where a password
// for a card is chosen.
class TestStrengthMeters : public QObject
{
    Q_OBJECT
private slots:
    void init() { ResetDialogSeams(); }
    // Fails a test that leaves a queued dialog script unplayed.
    void cleanup() { QCOMPARE(ModalDialog::QueuedScripts(), 0); }

    void valueDialogRatesPasswordValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typedName"); // typed into the name field after it opened
        QTest::addColumn<TwoFieldDialog::SecondField>("field");
        QTest::addColumn<bool>("shown");

        using Field = TwoFieldDialog::SecondField;
        QTest::newRow("hidden password") << "Password" << QString() << Field::Secret << true;
        QTest::newRow("shown password") << "Password" << QString() << Field::Line << true;
        QTest::newRow("password of two lines") << "Password" << QString() << Field::Lines << true;
        QTest::newRow("login") << "Login" << QString() << Field::Line << false;
        // The name is empty on opening and becomes "Password" through key presses, so the meter
        // has to appear while the dialog is up.
        QTest::newRow("named Password while adding") << ""
                                                     << "Password" << Field::Line << true;
        // The typed "s" leaves a name other than "Password", so the meter has to go again.
        QTest::newRow("renamed from Password") << "Password"
                                               << "s" << Field::Line << false;
    }

    void valueDialogRatesPasswordValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, typedName);
        QFETCH(TwoFieldDialog::SecondField, field);
        QFETCH(bool, shown);
        GeneratorSettings settings;
        TwoFieldDialog dialog(nullptr, settings);
        dialog.SetFirstText(name);
        // The line break is given for the multi-line field alone; the script replaces either text
        // with the rated one.
        dialog.SetSecondText(field == TwoFieldDialog::SecondField::Lines ? QStringLiteral("a\nb")
                                                                         : QString());
        dialog.SetSecondField(field);
        dialog.SetStrengthShownFor(QStringLiteral("Password"));
        MeterReading before;
        MeterReading after;
        PlayDialog(dialog, [&](TwoFieldDialog &open) {
            QTest::keyClicks(Child(open, "firstText"), typedName);
            // Read after the name is typed but before the value changes: visibility follows the
            // name, not the value.
            before = ReadMeter(open);
            QWidget *value = Child<QWidget>(open, "secondText");
            // The kind of widget depends on the row: a plain text edit for Lines, a line edit for
            // the other two, which the cast below relies on.
            if (auto *lines = qobject_cast<QPlainTextEdit *>(value))
                lines->setPlainText(QStringLiteral("20011990"));
            else
                static_cast<QLineEdit *>(value)->setText(QStringLiteral("20011990"));
            after = ReadMeter(open);
            open.reject();
        });
        QCOMPARE(before.visible, shown);
        QCOMPARE(after.visible, shown);
        // Checked in the rows with a hidden meter as well, so text and bar must be kept up to date
        // while it is not shown.
        QCOMPARE(after.text, QStringLiteral("Strength: weak (guessed in about 2 seconds)"));
        QCOMPARE(after.steps, 2);
    }

    // Without a name to rate, the dialog has no meter at all (a category's description).
    void valueDialogWithoutRatingHasNoMeter()
    {
        GeneratorSettings settings;
        TwoFieldDialog dialog(nullptr, settings);
        // Starts as true so that the test fails if the script does not run.
        bool hasMeter = true;
        PlayDialog(dialog, [&hasMeter](TwoFieldDialog &open) {
            hasMeter = Child<QWidget>(open, "strengthMeter") != nullptr;
            open.reject();
        });
        QVERIFY(!hasMeter);
    }

    // The generator's meter follows each new password and each processed word.
    void generatorRatesEachPassword()
    {
        GeneratorSettings settings;
        // Four characters without upper and lower case letters keep the first rating apart from
        // the strong one set later.
        settings.length = 4;
        settings.useUpperCase = 0;
        settings.useLowerCase = 0;
        PasswordGeneratingDialog dialog(nullptr, settings);
        QString generated;
        MeterReading generatedMeter;
        MeterReading typedMeter;
        PlayDialog(dialog, [&](PasswordGeneratingDialog &open) {
            // The dialog must already hold a password when the script starts; nothing here presses
            // a button to generate one.
            generated = Child(open, "generatedPassword")->text();
            generatedMeter = ReadMeter(open);
            // Set by code rather than by key presses, so the meter has to follow such changes too.
            Child(open, "generatedPassword")->setText(QStringLiteral("correct horse battery"));
            typedMeter = ReadMeter(open);
            open.reject();
        });
        QVERIFY(generatedMeter.visible);
        // The password is not known in advance, so the expected text is worked out from the one
        // read in the dialog.
        QCOMPARE(generatedMeter.text, PasswordStrength::Estimate(generated).Summary());
        // Ratings count from 0 and the bar from 1: five steps, as expected for the strong password
        // below, stand for rating 4.
        QCOMPARE(generatedMeter.steps,
                 static_cast<int>(PasswordStrength::Estimate(generated).Rating()) + 1);
        QCOMPARE(typedMeter.text, QStringLiteral("Strength: strong (guessed in centuries)"));
        QCOMPARE(typedMeter.steps, 5);
    }
};

int RunStrengthMeterTests(int argc, char **argv)
{
    TestStrengthMeters test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_StrengthMeters.moc"
