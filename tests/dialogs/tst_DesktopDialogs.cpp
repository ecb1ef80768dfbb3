/*
 * Drives the dialogs with simulated keys, clicks and focus changes and checks what a desktop user
 * notices: Tab order, spoken names, placement, masking and the clipboard. Several data-driven
 * tests put the dialog's kind in the row's tag; WithShownDialog reads it, has MakeDialog build
 * that dialog and runs the check while exec is going on. What the check sees is carried out
 * through captured references and compared once the dialog has closed. Each test begins with the
 * queue of scripts emptied by init, and cleanup verifies that none is left.
 */
#include "DialogTestSupport.h"
#include "dialogs/CardAddingDialog.h"
#include "dialogs/FindDialog.h"
#include "dialogs/MultiLineField.h"
#include "dialogs/OneFieldDialog.h"
#include "dialogs/OpenSafeDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PasswordDialog.h"
#include "dialogs/PasswordGeneratingDialog.h"
#include "clipboard/SecretClipboard.h"
#include "dialogs/TwoFieldDialog.h"
#include "document/CardTemplates.h"
#include "resources/Texts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Compares the kind with each known name in turn. What matches none of them, "password" included,
// ends in a PasswordDialog, so a new kind needs its own case above the last line.
std::unique_ptr<ModalDialog> MakeDialog(const QString &kind, QWidget *owner,
                                        GeneratorSettings &settings)
{
    if (kind == QStringLiteral("card adding")) {
        auto dialog = std::make_unique<CardAddingDialog>(owner, settings);
        dialog->SetTemplates(CardTemplates);
        return dialog;
    }
    if (kind == QStringLiteral("two fields"))
        return std::make_unique<TwoFieldDialog>(owner, settings);
    if (kind == QStringLiteral("one field"))
        return std::make_unique<OneFieldDialog>(owner, settings);
    if (kind == QStringLiteral("find"))
        return std::make_unique<FindDialog>(owner, settings);
    if (kind == QStringLiteral("password generating"))
        return std::make_unique<PasswordGeneratingDialog>(owner, settings);
    if (kind == QStringLiteral("options"))
        return std::make_unique<OptionsDialog>(owner, settings);
    if (kind == QStringLiteral("window options")) {
        // The window's Options also hold the new safes' format and the lock's minutes.
        static bool strongNewSafes = false;
        // Static, like the flag above, so that both values still exist while the returned dialog
        // is in use, after this function has ended. They are therefore shared by the rows that ask
        // for this kind.
        static quint32 lockMinutes = 5;
        return std::make_unique<OptionsDialog>(owner, settings, strongNewSafes, lockMinutes, 1440);
    }
    if (kind == QStringLiteral("open safe"))
        return std::make_unique<OpenSafeDialog>(owner);
    return std::make_unique<PasswordDialog>(owner);
}

// Shows the dialog of the data row's kind and runs `look` on it while it is up.
template <typename Look> void WithShownDialog(QWidget *owner, Look look)
{
    // Declared before the dialog and so destroyed after it, because the dialog is built over these
    // settings.
    GeneratorSettings settings;
    // The part of the tag before " (" is the kind: "window options (lock)" gives "window options",
    // and a tag without a bracket is taken whole. This lets several rows use one dialog and still
    // have tags of their own.
    std::unique_ptr<ModalDialog> dialog = MakeDialog(
        QString::fromLatin1(QTest::currentDataTag()).section(QStringLiteral(" ("), 0, 0), owner,
        settings);
    PlayDialog(*dialog, [&look](ModalDialog &shown) {
        shown.show();
        // Keyboard focus belongs to the active window, so checks that read the focus or send keys
        // must wait for activation and not just for the window to appear.
        QVERIFY(QTest::qWaitForWindowActive(&shown));
        look(shown);
        // Ends exec, so `look` just observes the dialog and leaves the closing to this line.
        shown.reject();
    });
}

} // namespace

// The dialogs as desktop dialogs: their size, place, Tab order, names for screen readers,
// and the fields that fit their values.
class TestDesktopDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init() { ResetDialogSeams(); }
    // A script still queued here means that a dialog the test counted on never ran its exec.
    void cleanup() { QCOMPARE(ModalDialog::QueuedScripts(), 0); }

    void tabFollowsTheFields_data()
    {
        // The object names in the order Tab should reach them, beginning with the widget that has
        // the focus when the dialog comes up.
        QTest::addColumn<QStringList>("order");
        QTest::newRow("open safe") << QStringList{"password", "ok", "cancel"};
        QTest::newRow("password") << QStringList{"password", "repeatPassword", "strongEncryption",
                                                 "ok", "cancel"};
        QTest::newRow("card adding") << QStringList{"cardName", "templates", "ok", "cancel"};
        QTest::newRow("two fields") << QStringList{"firstText", "secondText", "ok", "cancel"};
        QTest::newRow("one field") << QStringList{"text", "ok", "cancel"};
        QTest::newRow("find") << QStringList{"searchText", "startFromCurrent", "ok", "cancel"};
        QTest::newRow("password generating")
            << QStringList{"generatedPassword", "generate", "process", "ok"};
        // The symbols, word count and separator fields wait, disabled, for their switches.
        const QStringList generator{"passwordLength", "useUpperCase", "useLowerCase",
                                    "useDigits",      "useSymbols",   "excludeLookAlikes",
                                    "eachClass",      "passphrase"};
        QTest::newRow("options") << generator + QStringList{"ok", "cancel"};
        QTest::newRow("window options")
            << generator + QStringList{"strongNewSafes", "lockMinutes", "ok", "cancel"};
    }

    void tabFollowsTheFields()
    {
        QFETCH(QStringList, order);
        QStringList visited;
        WithShownDialog(nullptr, [&visited, &order](ModalDialog &shown) {
            // Notes the focus before each Tab, so the opening focus is the first entry. There are
            // as many steps as expected names: "one field" takes three, for text, ok and cancel,
            // and where the last Tab leads is not recorded.
            for (qsizetype step = 0; step < order.size(); ++step) {
                QWidget *focused = shown.focusWidget();
                // A lost focus is noted as an empty name, which then shows up as a difference in
                // the comparison instead of a null pointer being used.
                visited.append(focused ? focused->objectName() : QString());
                QTest::keyClick(focused ? focused : &shown, Qt::Key_Tab);
            }
        });
        QCOMPARE(visited, order);
    }

    void fieldsAreNamedByTheirLabels_data()
    {
        // A row names one field and the label it should be spoken with. The three "window options"
        // rows differ in the bracketed part, which WithShownDialog cuts off before it builds the
        // dialog.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("open safe") << "password" << Texts::kPasswordLabel;
        QTest::newRow("password") << "repeatPassword" << Texts::kReenterPasswordLabel;
        QTest::newRow("card adding") << "cardName" << Texts::kCardNameLabel;
        QTest::newRow("two fields") << "secondText" << Texts::kDescriptionLabel;
        QTest::newRow("one field") << "text" << Texts::kNameLabel;
        QTest::newRow("find") << "searchText" << Texts::kTextLabel;
        QTest::newRow("password generating")
            << "generatedPassword" << Texts::kGeneratedPasswordLabel;
        QTest::newRow("options") << "passwordLength" << Texts::kPasswordLengthLabel;
        QTest::newRow("window options (lock)") << "lockMinutes" << Texts::kLockAfterLabel;
        QTest::newRow("window options (strong)") << "strongNewSafes" << Texts::kStrongNewSafes;
        QTest::newRow("window options (group)") << "newSafes" << Texts::kNewSafesGroup;
        QTest::newRow("password (strong)") << "strongEncryption" << Texts::kStrongEncryption;
    }

    // A screen reader reads a field's name, not its content: the length box is "Password
    // length", never "8".
    void fieldsAreNamedByTheirLabels()
    {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QString spoken;
        WithShownDialog(nullptr, [&](ModalDialog &shown) {
            // Looked up as a plain QWidget, since the rows name widgets of different classes.
            spoken = shown.findChild<QWidget *>(field)->accessibleName();
        });
        QCOMPARE(spoken, name);
    }

    void dialogFitsItsContentAndIsCentredOnItsOwner_data()
    {
        // The test works from the row's tag alone, but Qt Test takes rows only for a table that
        // has a column, so this one is there to be filled.
        QTest::addColumn<bool>("unused");
        for (const char *kind :
             {"open safe", "password", "two fields", "find", "options", "window options"})
            QTest::newRow(kind) << true;
    }

    void dialogFitsItsContentAndIsCentredOnItsOwner()
    {
        QWidget owner;
        // Inside the offscreen screen's 800 x 600, so that centring needs no clamping.
        owner.setGeometry(20, 20, 760, 560);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QRect placed;
        // The rectangle is copied out while the dialog is up, because the dialog is gone when
        // WithShownDialog returns.
        WithShownDialog(&owner, [&placed](ModalDialog &shown) { placed = shown.geometry(); });
        // The bounds lie below the owner's 760 x 560, so a dialog that merely filled its owner,
        // and would be centred by that alone, does not pass. The message gives the size found.
        QVERIFY2(placed.width() < 700 && placed.height() < 500,
                 qPrintable(QStringLiteral("%1x%2").arg(placed.width()).arg(placed.height())));
        // Two pixels are allowed because the centres are whole numbers: a dialog 301 wide cannot
        // stand exactly in the middle of an owner 760 wide. The dialog's geometry also leaves out
        // its window frame, while the owner's frameGeometry includes it.
        QVERIFY(qAbs(placed.center().x() - owner.frameGeometry().center().x()) <= 2);
        QVERIFY(qAbs(placed.center().y() - owner.frameGeometry().center().y()) <= 2);
    }

    // At start-up the main window is not up yet: the dialog is in the middle of the screen.
    void dialogWithoutAShownOwnerIsCentredOnTheScreen()
    {
        // Passed as the owner but not shown, which is the state this test is about.
        QWidget owner;
        OpenSafeDialog dialog(&owner);
        QPoint centre;
        PlayDialog(dialog, [&centre](OpenSafeDialog &shown) {
            shown.show();
            centre = shown.geometry().center();
            shown.reject();
        });
        // The available geometry leaves out areas taken by panels or docks, so the middle meant
        // here is that of the usable part of the screen.
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY(qAbs(centre.x() - screenCentre.x()) <= 2);
        QVERIFY(qAbs(centre.y() - screenCentre.y()) <= 2);
    }

    void passwordFieldsShowAndHideFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("open safe") << "password";
        QTest::newRow("password") << "repeatPassword";
    }

    void passwordFieldsShowAndHideFromTheKeyboard()
    {
        QFETCH(QString, field);
        QList<QLineEdit::EchoMode> modes;
        WithShownDialog(nullptr, [&](ModalDialog &shown) {
            auto *edit = shown.findChild<QLineEdit *>(field);
            edit->setFocus();
            // Three readings are taken: masked at first, plain after Ctrl+H, masked again after
            // the action. The key and the action thus flip the same state and do not each set a
            // fixed one.
            modes.append(edit->echoMode());
            QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier);
            modes.append(edit->echoMode());
            // The search starts at the field and not at the dialog, so that where a dialog has two
            // password fields it is this field's own action that runs.
            edit->findChild<QAction *>(QStringLiteral("revealPassword"))->trigger();
            modes.append(edit->echoMode());
        });
        QCOMPARE(modes, (QList<QLineEdit::EchoMode>{QLineEdit::Password, QLineEdit::Normal,
                                                    QLineEdit::Password}));
    }

    void secondFieldFitsItsValue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<bool>("masked");
        using Kind = TwoFieldDialog::SecondField;
        QTest::newRow("one line") << int(Kind::Line) << "www.example.org" << false << false;
        QTest::newRow("line break")
            << int(Kind::Line) << "12 Main St\nSpringfield" << true << false;
        QTest::newRow("note") << int(Kind::Lines) << "" << true << false;
        QTest::newRow("hidden password") << int(Kind::Secret) << "pa55" << false << true;
    }

    void secondFieldFitsItsValue()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, multiLine);
        QFETCH(bool, masked);
        GeneratorSettings settings;
        TwoFieldDialog dialog(nullptr, settings);
        dialog.SetFirstText(QStringLiteral("Value"));
        dialog.SetSecondText(text);
        // The kind is set after the text, so the comparison of SecondText at the end also shows
        // that choosing the field does not lose a text already given, line break included.
        dialog.SetSecondField(TwoFieldDialog::SecondField(kind));
        bool shownMultiLine = false;
        bool shownMasked = false;
        PlayDialog(dialog, [&](TwoFieldDialog &shown) {
            // The object name is the same whichever widget the dialog uses, so the field is found
            // as a QWidget and the casts below tell which class it is.
            QWidget *field = shown.findChild<QWidget *>(QStringLiteral("secondText"));
            shownMultiLine = qobject_cast<MultiLineField *>(field);
            auto *line = qobject_cast<QLineEdit *>(field);
            // A multi-line field makes the cast give null, and it then counts as not masked.
            shownMasked = line && line->echoMode() == QLineEdit::Password;
            shown.accept();
        });
        QCOMPARE(shownMultiLine, multiLine);
        QCOMPARE(shownMasked, masked);
        QCOMPARE(dialog.SecondText(), text);
    }

    // Enter in a note starts a new line; the 257th character is refused as in a line.
    void noteTakesLineBreaksUpToTheLimit()
    {
        GeneratorSettings settings;
        TwoFieldDialog dialog(nullptr, settings);
        dialog.SetFirstText(QStringLiteral("Note"));
        dialog.SetSecondField(TwoFieldDialog::SecondField::Lines);
        PlayDialog(dialog, [](TwoFieldDialog &shown) {
            auto *note = shown.findChild<MultiLineField *>(QStringLiteral("secondText"));
            QTest::keyClicks(note, QStringLiteral("first"));
            QTest::keyClick(note, Qt::Key_Return);
            QTest::keyClicks(note, QStringLiteral("second"));
            shown.accept();
        });
        QCOMPARE(dialog.SecondText(), QStringLiteral("first\nsecond"));

        // The limit is tried on a field alone, without a dialog. It starts with 250 characters and
        // ten more are typed: six fit up to 256 and the other four are dropped.
        MultiLineField field(nullptr);
        field.SetMaxLength(TwoFieldDialog::kFieldLimit);
        field.SetText(QString(250, QLatin1Char('a')));
        // Puts the caret behind the existing text; the comparison below expects the typed
        // characters at the end.
        field.moveCursor(QTextCursor::End);
        QTest::keyClicks(&field, QStringLiteral("bbbbbbbbbb"));
        QCOMPARE(field.Text(), QString(250, QLatin1Char('a')) + QString(6, QLatin1Char('b')));
    }

    void doubleClickOnATemplateAddsTheCard()
    {
        GeneratorSettings settings;
        CardAddingDialog dialog(nullptr, settings);
        dialog.SetTemplates(CardTemplates);
        // The script does not call accept, so exec can return Accepted only if the double click
        // itself closes the dialog that way.
        const int result = PlayDialog(dialog, [](CardAddingDialog &shown) {
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            QTest::keyClicks(Child(shown, "cardName"), QStringLiteral("Mail"));
            auto *list = Child<QTreeWidget>(shown, "templates");
            // The fourth row and not the first, so that an index left at 0 would not pass. The
            // rectangle is in the viewport's coordinates, which is why the clicks go to the
            // viewport and not to the list.
            const QRect row = list->visualItemRect(list->topLevelItem(3));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(dialog.CardName(), QStringLiteral("Mail"));
        QCOMPARE(dialog.TemplateIndex(), 3);
    }

    // Ctrl+C in a field copies the program's way; a masked field gives nothing away.
    void copyKeyInAFieldMarksTheTextAsASecret()
    {
        // A known text to start from, which shows afterwards whether the key press changed the
        // clipboard.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        GeneratorSettings settings;
        PasswordGeneratingDialog generating(nullptr, settings);
        QString generated;
        PlayDialog(generating, [&generated](PasswordGeneratingDialog &shown) {
            auto *field = Child(shown, "generatedPassword");
            // The password is random, so it is read from the field to have something to compare
            // the clipboard with.
            generated = field->text();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
            shown.accept();
        });
        QCOMPARE(QApplication::clipboard()->text(), generated);
        // The copy must carry the hint next to the text, under a format of its own, so that
        // setting the plain text alone would fail here.
        QCOMPARE(QApplication::clipboard()->mimeData()->data(SecretClipboard::kHintFormat),
                 SecretClipboard::kSecretHint);

        // Set again because the clipboard now holds the generated password; the masked field must
        // leave this text in place.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        OpenSafeDialog openSafe(nullptr);
        PlayDialog(openSafe, [](OpenSafeDialog &shown) {
            auto *field = Child(shown, "password");
            QTest::keyClicks(field, QStringLiteral("typed"));
            field->selectAll();
            QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
            shown.reject();
        });
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        // The instance is shared by the tests of this program, so it is cleared here to keep the
        // secret copied above from reaching the next ones.
        SecretClipboard::Instance().Clear();
    }
};

int RunDesktopDialogTests(int argc, char **argv)
{
    TestDesktopDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DesktopDialogs.moc"
