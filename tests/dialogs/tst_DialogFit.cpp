/*
 * Builds each entry of kDialogs, shows it on a simulated small screen and checks the window's
 * frame, its least size and its visible buttons against that screen. This is a program of its own,
 * because the screen and the scale have to be fixed through the environment before QApplication is
 * created. The data rows carry just an index into kDialogs, and the test then has that entry build
 * its widget from fresh Inputs. A further dialog is covered by adding an entry.
 */
#include "dialogs/AboutDialog.h"
#include "dialogs/CardAddingDialog.h"
#include "dialogs/ExportDialog.h"
#include "dialogs/FindDialog.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/ImportDialog.h"
#include "dialogs/OneFieldDialog.h"
#include "dialogs/OneTimePasswordDialog.h"
#include "dialogs/OpenSafeDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PasswordDialog.h"
#include "dialogs/PasswordGeneratingDialog.h"
#include "dialogs/PasswordHistoryDialog.h"
#include "dialogs/PasswordReportDialog.h"
#include "dialogs/QrCodeDialog.h"
#include "dialogs/TwoFieldDialog.h"
#include "document/CardTemplates.h"
#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"
#include "generator/GeneratorSettings.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// An 800×600 screen at twice the scale leaves 400×300 for a window, what a small laptop
// screen at 200% gives.
constexpr QSize kSmallScreen(400, 300);

// The settings every dialog that generates passwords edits, with all its options on.
struct Inputs
{
    GeneratorSettings settings;
    bool strongNewSafes = true;
    quint32 lockMinutes = 5;
    bool keyringEnabled = true;
    bool keyringSaveAtOnce = true;
    QString keyringCategory = QStringLiteral("Keyring");
    bool keepOldPasswords = true;
    QString breachList = QStringLiteral("/home/user/breached-passwords.txt");
};

using Make = std::function<std::unique_ptr<QWidget>(Inputs &)>;

// Builds a dialog without an owner: nullptr goes first and the other arguments follow. They are
// forwarded, so a field such as in.settings reaches the constructor as the same object and not as
// a temporary copy.
template <typename Dialog, typename... Arguments>
std::unique_ptr<Dialog> New(Arguments &&...arguments)
{
    return std::make_unique<Dialog>(nullptr, std::forward<Arguments>(arguments)...);
}

// The options with the keyring and health groups added, which gives the dialog more to fit than
// the plain "dialog options" row.
std::unique_ptr<QWidget> MainOptions(Inputs &in)
{
    auto dialog = New<OptionsDialog>(in.settings, in.strongNewSafes, in.lockMinutes, 999u);
    dialog->AddKeyringGroup(in.keyringEnabled, in.keyringSaveAtOnce, in.keyringCategory,
                            QStringLiteral("This window serves the desktop's keyring."));
    dialog->AddHealthGroup(in.keepOldPasswords, in.breachList);
    return dialog;
}

std::unique_ptr<QWidget> CardAdding(Inputs &in)
{
    auto dialog = New<CardAddingDialog>(in.settings);
    dialog->SetTemplates(CardTemplates);
    return dialog;
}

std::unique_ptr<QWidget> ValueEditing(Inputs &in)
{
    auto dialog = New<TwoFieldDialog>(in.settings);
    dialog->SetFirstLabel(QStringLiteral("Name:"));
    dialog->SetSecondLabel(QStringLiteral("Value:"));
    dialog->SetFirstText(QStringLiteral("Password"));
    dialog->SetSecondField(TwoFieldDialog::SecondField::Secret);
    dialog->SetStrengthShownFor(QStringLiteral("Password"));
    return dialog;
}

std::unique_ptr<QWidget> NoteEditing(Inputs &in)
{
    auto dialog = New<TwoFieldDialog>(in.settings);
    dialog->SetFirstText(QStringLiteral("Note"));
    // Forty lines are taller than the 300 pixels of the screen, so the field has to scroll instead
    // of stretching the dialog.
    dialog->SetSecondText(QString(QStringLiteral("A long line of a note.\n")).repeated(40));
    dialog->SetSecondField(TwoFieldDialog::SecondField::Lines);
    return dialog;
}

// Thirty entries make a list with more rows than the small screen can show at once, so the history
// has to scroll as well.
std::vector<OldPassword> ManyOldPasswords()
{
    std::vector<OldPassword> history;
    for (int day = 1; day <= 30; ++day)
        history.push_back({NodeHandle(),
                           QStringLiteral("2026-12-%1").arg(day),
                           {},
                           QStringLiteral("old password %1").arg(day)});
    return history;
}

// A report over a safe of many cards, so its list is taller than any screen.
std::unique_ptr<QWidget> Report(Inputs &)
{
    // Static, so that the document still exists while the returned dialog is up, after this
    // function has ended.
    static SafeDocument document;
    QString xml = QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\">");
    // One arg call fills both markers: card 7 becomes "Site 7" with the password "pw7", so no two
    // cards share a password.
    for (int card = 0; card < 60; ++card)
        xml += QStringLiteral("<Card Name=\"Site %1\"><Value Name=\"Password\">pw%1</Value></Card>")
                   .arg(card);
    xml += QStringLiteral("</Category></Cards></Wallet>");
    // A null result is reported by the test's check of the dialog pointer.
    if (SafeDocument::Parse(xml, &document) != DomCode::Ok)
        return nullptr;
    // A fixed moment keeps the report the same on whatever day the test runs.
    const QDateTime now(QDate(2027, 1, 1), QTime(12, 0));
    return New<PasswordReportDialog>(PasswordReport::Build(CardsElement(document), now), true);
}

// The name becomes the data row's tag, and make builds the widget. The table is set up before main
// starts, when no QApplication exists and a widget cannot be created, so it holds functions that
// are called once their row runs.
struct Row
{
    const char *name;
    Make make;
};

const Row kDialogs[] = {
    {"about",
     [](Inputs &) {
         return New<AboutDialog>();
     }},
    {"card adding", CardAdding},
    {"export",
     [](Inputs &) {
         return New<ExportDialog>();
     }},
    {"find",
     [](Inputs &in) {
         return New<FindDialog>(in.settings);
     }},
    {"import",
     [](Inputs &) {
         return New<ImportDialog>();
     }},
    {"one field",
     [](Inputs &in) {
         return New<OneFieldDialog>(in.settings);
     }},
    {"one-time password",
     [](Inputs &) {
         return New<OneTimePasswordDialog>(QStringLiteral("Bank"));
     }},
    {"open safe",
     [](Inputs &) {
         auto dialog = New<OpenSafeDialog>();
         // A label that insisted on showing this path in one piece would push the dialog past the
         // 400 pixels of the screen's width.
         dialog->SetSafePath(QStringLiteral("/home/user/Documents/a rather long folder name/"
                                            "and a safe with a long name too.cfl"));
         return dialog;
     }},
    {"dialog options",
     [](Inputs &in) {
         return New<OptionsDialog>(in.settings);
     }},
    {"window options", MainOptions},
    {"new password",
     [](Inputs &) {
         return New<PasswordDialog>();
     }},
    {"password generating",
     [](Inputs &in) {
         return New<PasswordGeneratingDialog>(in.settings);
     }},
    {"password history",
     [](Inputs &) {
         return New<PasswordHistoryDialog>(ManyOldPasswords(), true, true);
     }},
    {"password report", Report},
    {"QR code",
     [](Inputs &) {
         return New<QrCodeDialog>(QStringLiteral("Bank"),
                                  QStringLiteral("otpauth://totp/Bank?secret=JBFHX9CSUMMI2IFV"));
     }},
    {"value", ValueEditing},
    {"note", NoteEditing},
    {"help",
     [](Inputs &) {
         return New<HelpWindow>(QStringLiteral(COFFREL_SOURCE_DIR "/src/resources/Help.htm"));
     }},
};

} // namespace

// Every dialog of the program on a small screen at twice the scale: it comes up inside the
// screen, no larger than the screen lets it be, with each of its buttons in view.
class tst_DialogFit : public QObject
{
    Q_OBJECT

private slots:
    // Guards the other tests: if the platform had not taken the configuration, the dialogs would
    // be measured against another screen and fitting would prove nothing. A failure here keeps the
    // data rows from running.
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableSize(), kSmallScreen);
    }

    void fitsSmallScreen_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(kDialogs)); ++row)
            QTest::newRow(kDialogs[row].name) << row;
    }

    void fitsSmallScreen()
    {
        QFETCH(int, row);
        Inputs inputs;
        // The dialog is built over the fields of inputs, which is declared first and therefore
        // destroyed last.
        const std::unique_ptr<QWidget> dialog = kDialogs[row].make(inputs);
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        const QRect screen = dialog->screen()->availableGeometry();
        // The frame counts too, so a title bar above the screen's edge fails even when the content
        // fits.
        QVERIFY2(screen.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                .arg(dialog->width())
                                .arg(dialog->height())
                                .arg(dialog->x())
                                .arg(dialog->y())));
        // Takes the larger of the layout's minimum and the explicitly set one, separately for
        // width and height: 380 x 200 and 300 x 250 give 380 x 250. The user cannot make the
        // window smaller than this, so it must fit the screen too.
        const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
        QVERIFY2(
            least.width() <= screen.width() && least.height() <= screen.height(),
            qPrintable(QStringLiteral("at least %1 x %2").arg(least.width()).arg(least.height())));
        // A button among the controls may need scrolling to; any other is in view as it is.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // Asks whether the button would show in a visible dialog, so buttons that are hidden
            // themselves or lie in a hidden group are left out.
            if (!button->isVisibleTo(dialog.get()))
                continue;
            // Goes through all ancestors, so that with nested scroll areas the inner one is
            // scrolled first and then those around it.
            for (QWidget *above = button->parentWidget(); above; above = above->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(above))
                    area->ensureWidgetVisible(button);
            }
            // The visible region lacks whatever the parents cut off, so it equals the button's
            // full rectangle only when no edge is clipped; a button scrolled out of view gives an
            // empty one.
            const QRect shown = button->visibleRegion().boundingRect();
            QVERIFY2(shown == button->rect(), qPrintable(button->text()));
            // Clipping by parents says nothing about the screen's edge, so the button's place is
            // checked in global coordinates as well.
            const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
            QVERIFY2(screen.contains(onScreen), qPrintable(button->text()));
        }
    }
};

// The offscreen platform's screen made 800×600 through its configuration file, at twice the
// scale.
int main(int argc, char **argv)
{
    // Lives to the end of main, so the file in it is still there when QApplication reads the
    // configuration.
    QTemporaryDir folder;
    QFile configuration(folder.filePath(QStringLiteral("screen.json")));
    if (!configuration.open(QIODevice::WriteOnly)
        || configuration.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 800,
            "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    // Writes out what is still buffered; without this the platform could find the file empty or
    // cut short.
    configuration.close();
    // The platform and the scale are read while QApplication starts, so both variables must be set
    // before it is constructed.
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QFile::encodeName(configuration.fileName()));
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    tst_DialogFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DialogFit.moc"
