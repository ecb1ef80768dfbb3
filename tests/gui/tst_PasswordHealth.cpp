/*
 * Drives the password history and password report dialogs through the window's own commands and
 * checks what they show and change. Before a test, init opens a fresh safe built by Safe(). A test
 * then queues a script for the modal dialog, dispatches the command, and compares what the script
 * collected once Dispatch has returned. The script has to be queued first, because the dialog
 * opens and closes inside Dispatch. cleanup empties the clipboard and drops the changes, so a test
 * does not inherit them from the one before.
 */
#include "EditingFixture.h"

#include "app/MainWindow.h"
#include "dialogs/MessageBox.h"
#include "clipboard/SecretClipboard.h"
#include "document/DocumentAccess.h"
#include "document/PasswordHistory.h"
#include "document/PasswordRefresh.h"
#include "document/Schema.h"
#include "health/BreachList.h"
#include "resources/HealthTexts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace EditingTest;

namespace {

const QDateTime kOlder(QDate(2023, 5, 1), QTime(9, 0, 0));
const QDateTime kNewer(QDate(2026, 8, 20), QTime(18, 30, 5));

// The date is part of the value's name, not of its text. The text goes into the XML unescaped, so
// it must not contain characters such as < or &.
QString Old(const QDateTime &when, const QString &text)
{
    return QStringLiteral("<Value Name=\"OldPassword: %1\">%2</Value>")
        .arg(DateTimeText(when), text);
}

// The cards are chosen for the numbers the tests expect. Mail alone has history and an
// ActualPassword value, Shop and Forum share one password, Bank has its own, and Note has no
// Password value. The old passwords stand oldest first, so a list in plain file order would fail
// the newest-first check.
QString Safe()
{
    return QStringLiteral("<Category Name=\"Web\" Descr=\"\">"
                          "<Card Name=\"Mail\"><Value Name=\"Password\">now-Pw</Value>"
                          "<Value Name=\"ActualPassword\">Yes</Value>")
           + Old(kOlder, QStringLiteral("oldest")) + Old(kNewer, QStringLiteral("newer"))
           + QStringLiteral("</Card>"
                            "<Card Name=\"Shop\"><Value Name=\"Password\">123456</Value></Card>"
                            "<Card Name=\"Forum\"><Value Name=\"Password\">123456</Value></Card>"
                            "<Card Name=\"Bank\"><Value Name=\"Password\">Kz8#qL2!vWm9$Tr4</Value>"
                            "</Card><Card Name=\"Note\"><Value Name=\"Login\">me</Value></Card>"
                            "</Category>");
}

// Reads the top-level rows in the order shown, so comparing the result also checks the sorting.
QStringList Column(const QTreeWidget *rows, int column)
{
    QStringList texts;
    for (int index = 0; index < rows->topLevelItemCount(); ++index)
        texts.append(rows->topLevelItem(index)->text(column));
    return texts;
}

// Looks the list up by object name; the result is null when the dialog has no such list.
QTreeWidget *Rows(ModalDialog &dialog, const char *name)
{
    return dialog.findChild<QTreeWidget *>(QLatin1String(name));
}

} // namespace

// The password report and a card's password history as the window shows them.
class PasswordHealthTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test skips the test function when init fails, so no test runs on a safe that did not
    // open.
    void init() { QVERIFY(OpenFresh(Safe())); }
    void cleanup()
    {
        // historyListsAndCopies leaves a password on the clipboard, which outlives the safe unless
        // it is cleared here.
        QGuiApplication::clipboard()->clear();
        DropChangesAndClose();
    }

    // The history lists the old passwords newest first, masked until Show Values; Copy goes
    // through the secret clipboard.
    void historyListsAndCopies()
    {
        F().Select("Mail");
        QStringList masked;
        QStringList shown;
        QStringList dates;
        // The script only collects; the comparisons wait until after Dispatch, since a failing
        // QCOMPARE inside the lambda would leave the lambda and not the test.
        ModalDialog::QueueScript([&](ModalDialog &dialog) {
            QTreeWidget *rows = Rows(dialog, "history");
            // This has to be read before the check box is set, as the same column then holds the
            // plain passwords.
            masked = Column(rows, 1);
            dates = Column(rows, 0);
            dialog.findChild<QCheckBox *>(QStringLiteral("showValues"))->setChecked(true);
            shown = Column(rows, 1);
            // The second row is chosen, not the first, so finding "oldest" on the clipboard shows
            // that Copy follows the current row.
            rows->setCurrentItem(rows->topLevelItem(1));
            dialog.findChild<QPushButton *>(QStringLiteral("copy"))->click();
            dialog.reject();
        });
        F().program.window->Dispatch(CommandId::PasswordHistory);
        QCOMPARE(masked, QStringList(2, Texts::kMaskedValue));
        QCOMPARE(shown, (QStringList{"newer", "oldest"}));
        QCOMPARE(dates, (QStringList{DateTimeText(kNewer), DateTimeText(kOlder)}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("oldest"));
        QVERIFY(SecretClipboard::Instance().HoldsCopiedText());
        // Looking at and copying old passwords must not mark the safe as changed.
        QVERIFY(!State().session.IsChanged());
    }

    // Restore makes the old password current and the current one history, marks it not
    // actual, and one Undo gives back the very same safe.
    void restoreIsOneUndoableStep()
    {
        F().Select("Mail");
        const QString before = F().CardsXml();
        ModalDialog::QueueScript([](ModalDialog &dialog) {
            QTreeWidget *rows = Rows(dialog, "history");
            // Row 1 is "oldest", so the entry taken out of the history is not simply the newest
            // one.
            rows->setCurrentItem(rows->topLevelItem(1));
            dialog.findChild<QPushButton *>(QStringLiteral("restore"))->click();
        });
        F().program.window->Dispatch(CommandId::PasswordHistory);
        const NodeHandle card = F().CurrentNode();
        QCOMPARE(FindCardValue(card, Schema::kPasswordValue).Text(), QStringLiteral("oldest"));
        QCOMPARE(FindCardValue(card, Schema::kActualPasswordValue).Text(), Schema::kNo);
        // The count stays at two: "oldest" leaves the history and "now-Pw" enters it, ahead of
        // "newer".
        const std::vector<OldPassword> history = PasswordHistory(card);
        QCOMPARE(history.size(), size_t(2));
        QCOMPARE(history[0].password, QStringLiteral("now-Pw"));
        QCOMPARE(history[1].password, QStringLiteral("newer"));
        // The list shows the card as it now is: the restored entry gone, the new one last.
        QCOMPARE(F().Rows().size(), 4);
        // The four rows are Password, ActualPassword and two old passwords.
        QVERIFY(F().Rows().last().startsWith(QStringLiteral("OldPassword: ")));
        QVERIFY(State().session.IsChanged());
        // The XML covers the password, the actual mark and the history together, so a restore
        // split over several undo steps would not match after one Undo.
        F().program.window->Dispatch(CommandId::Undo);
        QCOMPARE(F().CardsXml(), before);
    }

    // Without editing the history still shows, but Restore waits for Enable Editing.
    void restoreNeedsEditing()
    {
        // The command is a switch and editing is on at this point, so this dispatch turns it off.
        F().program.window->Dispatch(CommandId::EnableEditing);
        F().Select("Mail");
        // Starts as true so that the check fails if the script does not run.
        bool restoreEnabled = true;
        ModalDialog::QueueScript([&](ModalDialog &dialog) {
            restoreEnabled
                = dialog.findChild<QPushButton *>(QStringLiteral("restore"))->isEnabled();
            dialog.reject();
        });
        F().program.window->Dispatch(CommandId::PasswordHistory);
        QVERIFY(!restoreEnabled);
    }

    void cardWithoutHistorySaysSo()
    {
        // Bank has no old passwords, so a message box is expected in place of the dialog and no
        // script is queued.
        F().Select("Bank");
        F().program.window->Dispatch(CommandId::PasswordHistory);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, Texts::kNoOldPasswords);
    }

    // The report counts at the top, worst first, passwords masked until Show Values, and
    // Enter, a double-click or Go to Card on a row selects its card in the tree.
    void reportGoesToTheChosenCard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("Go to Card") << "button";
    }

    void reportGoesToTheChosenCard()
    {
        QFETCH(QString, how);
        // Starting on the category means that ending on Bank can only come from the report.
        F().Select("Web");
        QString counts;
        QStringList cards;
        QStringList masked;
        QStringList problems;
        ModalDialog::QueueScript([&](ModalDialog &dialog) {
            counts = dialog.findChild<QLabel *>(QStringLiteral("reportCounts"))->text();
            QTreeWidget *rows = Rows(dialog, "report");
            cards = Column(rows, 0);
            masked = Column(rows, 1);
            problems = Column(rows, 3);
            QTreeWidgetItem *bank = rows->topLevelItem(cards.indexOf(QStringLiteral("Web/Bank")));
            rows->setCurrentItem(bank);
            // The button is clicked without showing the dialog here; the key and mouse cases below
            // need a shown window with focus and real row positions.
            if (how == "button") {
                dialog.findChild<QPushButton *>(QStringLiteral("goToCard"))->click();
                return;
            }
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            rows->setFocus();
            if (how == "enter")
                QTest::keyClick(rows, Qt::Key_Return);
            if (how != "enter") {
                // A double-click is a press and release, then the second press.
                const QPoint centre = rows->visualItemRect(bank).center();
                // visualItemRect gives viewport coordinates, so the clicks go to the viewport and
                // not to the tree widget itself.
                QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, centre);
                QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, centre);
            }
        });
        F().program.window->Dispatch(CommandId::PasswordReport);
        // Forum and Shop share "123456", giving 2 weak cards and 1 password reused by 2. They and
        // Bank lack ActualPassword, giving 3 not actual. Note has no password and is not counted.
        QCOMPARE(counts, QStringLiteral("2 weak, 1 reused by 2 cards, 0 older than a year, "
                                        "3 not actual, 0 empty"));
        // Forum comes before Shop although the safe stores Shop first, so rows with equal problems
        // are not in file order.
        QCOMPARE(cards.mid(0, 2), (QStringList{"Web/Forum", "Web/Shop"}));
        QCOMPARE(cards.size(), 3 + 1);
        QCOMPARE(masked, QStringList(4, Texts::kMaskedValue));
        // A card without an "ActualPassword" value counts as not actual.
        QCOMPARE(problems.first(), QStringLiteral("weak, reused, not actual"));
        QCOMPARE(F().CurrentText(), QStringLiteral("Bank"));
    }

    // The breached passwords list of Options is looked up; one that cannot be used is
    // named, and the report comes without it.
    void reportUsesTheBreachList_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("list") << true;
        QTest::newRow("missing list") << false;
    }

    void reportUsesTheBreachList()
    {
        QFETCH(bool, listed);
        QTemporaryDir folder;
        // In the "missing list" case nothing is written here, so the setting points to a file that
        // does not exist.
        const QString path = folder.filePath(QStringLiteral("pwned.txt"));
        QFile file(path);
        if (listed) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The hash of "123456", in a list of one line.
            file.write(BreachList::HashText(QStringLiteral("123456")) + ":37359195\r\n");
            // Closing flushes the line to disk before the report reads the list.
            file.close();
        }
        State().settings.breachList = path;
        QString counts;
        QString firstProblems;
        ModalDialog::QueueScript([&](ModalDialog &dialog) {
            counts = dialog.findChild<QLabel *>(QStringLiteral("reportCounts"))->text();
            firstProblems = Rows(dialog, "report")->topLevelItem(0)->text(3);
            dialog.reject();
        });
        F().program.window->Dispatch(CommandId::PasswordReport);
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), listed ? 0 : 1);
        // The summary counts cards, not passwords: one listed hash gives 2 breached, for Forum and
        // Shop.
        QCOMPARE(counts.endsWith(QStringLiteral(", 2 breached")), listed);
        QCOMPARE(firstProblems.startsWith(QStringLiteral("breached 37359195 times")), listed);
    }
};

// The Q_OBJECT class is defined in this .cpp file, so the code moc generates for it has to be
// included after the class.
QTEST_MAIN(PasswordHealthTest)
#include "tst_PasswordHealth.moc"
