/*
 * Runs the value list's commands on the card Mail and compares the rows, the XML, the changed flag
 * and the clipboard with what is expected. Slots address values by row number, counting from 0:
 * Login, Password, Note, PIN. Before each slot init() makes Mail current and shows the values'
 * text, and a slot then selects rows, queues the answers and runs the command, in that order. A
 * row reads Name=text, in square brackets when selected. The clipboard and its timer outlive a
 * slot, so both are set back around each one.
 */
#include "EditingFixture.h"

#include "app/MainWindow.h"
#include "document/DocumentAccess.h"
#include "document/PasswordHistory.h"
#include "document/Schema.h"
#include "views/CategoryTree.h"
#include "views/TreeCommands.h"
#include "views/ValueCommands.h"

#include "clipboard/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

using namespace EditingTest;
using namespace GuiTest;
using namespace std::chrono_literals;

namespace {

// The order of Mail's four values fixes the row numbers used throughout, so a new value belongs
// after PIN, and the expected row counts change with it. The card Empty is there as a target for
// pasted values.
const QString kSafe = QStringLiteral(
    "<Category Name=\"Web\" Descr=\"Sites\">"
    "<Card Name=\"Mail\"><Value Name=\"Login\">me</Value><Value Name=\"Password\">pw1</Value>"
    "<Value Name=\"Note\">n</Value><Value Name=\"PIN\">77</Value></Card>"
    "<Card Name=\"Empty\"/></Category>");

// KDE's clipboard managers look for this MIME type; the content "secret" asks them to keep the
// text out of their history.
const QString kHint = QStringLiteral("x-kde-passwordManagerHint");

} // namespace

// The value list's commands: add, edit, delete, copy and paste values, and Copy Text.
class ValueCommandsTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The clipboard object is shared by all slots, and copiedTextIsClearedAfterItsTime() cuts
        // its lifetime to 20 ms. Without this reset, a later slot could find its copied text
        // already gone.
        SecretClipboard::Instance().SetLifetime(SecretClipboard::kDefaultLifetime);
        QVERIFY(OpenFresh(kSafe));
        F().Select("Mail");
        State().views->Switches().showValues = true;
        // Select() filled the list before showValues was set, so the list is filled once more to
        // show the text.
        State().views->RefreshValueList();
    }

    // A script left over means that a dialog the slot counted on did not open, which would
    // otherwise pass unnoticed. The clipboard is cleared before the comparison, because a failed
    // comparison leaves the function at once.
    void cleanup()
    {
        const int unplayedScripts = CloseFixture();
        QGuiApplication::clipboard()->clear();
        QCOMPARE(unplayedScripts, 0);
        ResetSeams();
    }

    void addValueIsTheLastRow()
    {
        QueueTwoFields("Phone", "555");
        Window().Dispatch(CommandId::AddValue);
        QCOMPARE(F().Rows().last(), QString("Phone=555"));
        // The closing Card tag is part of the searched text, which proves that Phone is the last
        // value in the document as well as in the list.
        QVERIFY(F().CardsXml().contains(
            "<Value Name=\"PIN\">77</Value><Value Name=\"Phone\">555</Value></Card>"));
        QVERIFY(State().session.IsChanged());
    }

    void editValueUpdatesItsRow_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("row");
        // The hidden case expects * in the row while the document still gets pw2, so the mask must
        // stay in the list and not reach the XML.
        QTest::newRow("shown") << true << "[Code=pw2]";
        QTest::newRow("hidden") << false << "[Code=*]";
    }

    void editValueUpdatesItsRow()
    {
        QFETCH(bool, shown);
        QFETCH(QString, row);
        State().views->Switches().showValues = shown;
        State().views->RefreshValueList();
        F().SelectRows({1});
        QueueTwoFields("Code", "pw2");
        State().views->Values().EditValue();
        QCOMPARE(F().Rows().at(1), row);
        QCOMPARE(F().Rows().size(), 4);
        QVERIFY(F().CardsXml().contains("<Value Name=\"Code\">pw2</Value>"));
        QVERIFY(State().session.IsChanged());
    }

    // With "Keep old passwords when a password is edited" on, a changed password leaves the
    // old one as a dated history value, in the same undoable step; any other edit keeps none.
    void editedPasswordKeepsTheOldOneWhenAsked_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        // A password is kept only when the setting is on, the value is still named Password and
        // its text really changes. Each of the other four rows breaks one of these conditions; the
        // one renamed to Secret gets a new text and still keeps nothing.
        QTest::newRow("on, new password") << true << 1 << "Password"
                                          << "pw2" << true;
        QTest::newRow("off, new password") << false << 1 << "Password"
                                           << "pw2" << false;
        QTest::newRow("on, same password") << true << 1 << "Password"
                                           << "pw1" << false;
        QTest::newRow("on, renamed password") << true << 1 << "Secret"
                                              << "pw2" << false;
        QTest::newRow("on, login") << true << 0 << "Login"
                                   << "you" << false;
    }

    void editedPasswordKeepsTheOldOneWhenAsked()
    {
        QFETCH(bool, keep);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, kept);
        State().settings.keepOldPasswords = keep;
        const QString before = F().CardsXml();
        F().SelectRows({row});
        QueueTwoFields(name, text);
        State().views->Values().EditValue();
        const NodeHandle card = CategoryTree::NodeOf(State().views->Tree()->currentItem());
        const std::vector<OldPassword> history = PasswordHistory(card);
        QCOMPARE(history.size(), size_t(kept ? 1 : 0));
        // The kept password is a value of the card like the others, so Mail's four rows become
        // five.
        QCOMPARE(F().Rows().size(), kept ? 5 : 4);
        if (!kept)
            return;
        QCOMPARE(history.front().password, QStringLiteral("pw1"));
        QVERIFY(history.front().when.isValid());
        QVERIFY(F().Rows().last().startsWith(QStringLiteral("OldPassword: ")));
        // Looking up Password must find the new text, so the history value needs a name of its
        // own; its row starts with "OldPassword: ".
        QCOMPARE(FindCardValue(card, Schema::kPasswordValue).Text(), text);
        // The edited row stays the selected one.
        QCOMPARE(State().views->List()->FirstSelectedRow(), row);
        // A single Undo has to bring back the exact XML from before the edit, both the old text
        // and the absence of the history value.
        F().program.window->Dispatch(CommandId::Undo);
        QCOMPARE(F().CardsXml(), before);
    }

    // The dialog rates the value when it is the card's password, as the user types it.
    void passwordValueIsRated_data()
    {
        QTest::addColumn<int>("row"); // -1: Add Value
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rated");
        QTest::newRow("edit Password") << 1 << "Password" << true;
        QTest::newRow("edit Login") << 0 << "Login" << false;
        QTest::newRow("add Password") << -1 << "Password" << true;
        QTest::newRow("add Phone") << -1 << "Phone" << false;
    }

    void passwordValueIsRated()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(bool, rated);
        QString meterText;
        // Capturing by reference is fine here, unlike in a script queued by a helper function: the
        // dialog runs and closes while this slot's variables still exist.
        ModalDialog::QueueScript([&](ModalDialog &dialog) {
            auto *first = dialog.findChild<QLineEdit *>(QStringLiteral("firstText"));
            // The name is set before the meter is looked at, because Add Value has no Password to
            // start from and the meter must react to what is typed.
            first->setText(name);
            auto *meter = dialog.findChild<QWidget *>(QStringLiteral("strengthMeter"));
            // isVisibleTo() tells whether the meter itself is hidden, whether or not the dialog is
            // on screen. With a missing or hidden meter the text stays empty, which counts as not
            // rated.
            if (meter != nullptr && meter->isVisibleTo(&dialog))
                meterText = dialog.findChild<QLabel *>(QStringLiteral("strengthText"))->text();
            // Rejecting the dialog keeps the typed name out of the document.
            dialog.reject();
        });
        if (row < 0) {
            Window().Dispatch(CommandId::AddValue);
        } else {
            F().SelectRows({row});
            State().views->Values().EditValue();
        }
        QCOMPARE(meterText.startsWith(QStringLiteral("Strength: ")), rated);
    }

    void editConfirmedUnchangedKeepsTheText_data()
    {
        QTest::addColumn<QString>("text");
        // These are texts that a one-line, length-limited or trimming field would alter, so
        // writing the field back without an edit would damage them.
        QTest::newRow("lines") << "first line\nsecond line\n\tthird";
        QTest::newRow("300 characters") << QString(300, QLatin1Char('x'));
        QTest::newRow("spaces around") << "  padded  ";
    }

    void editConfirmedUnchangedKeepsTheText()
    {
        QFETCH(QString, text);
        NodeHandle value = State().views->List()->NodeOfRow(2);
        // The text goes straight into the document, past the commands, so the changed flag stays
        // off and can be checked at the end. The list does not learn of it this way and is
        // refreshed next.
        QCOMPARE(value.SetText(text), DomCode::Ok);
        State().views->RefreshValueList();
        F().SelectRows({2});
        // Recorded after the text was put in, so the comparison covers only what the dialog does.
        const QString before = F().CardsXml();
        QueueOk();
        State().views->Values().EditValue();
        QCOMPARE(value.Text(), text);
        QCOMPARE(F().CardsXml(), before);
        QVERIFY(!State().session.IsChanged());
    }

    void editedNameKeepsAnUntouchedMultiLineText()
    {
        NodeHandle value = State().views->List()->NodeOfRow(2);
        const QString text = QStringLiteral("line one\nline two");
        QCOMPARE(value.SetText(text), DomCode::Ok);
        State().views->RefreshValueList();
        F().SelectRows({2});
        // Only the name field is filled in. The value therefore has to be written for its new name
        // while its two lines come through unharmed.
        QueueFields({{"firstText", "Memo"}});
        State().views->Values().EditValue();
        QCOMPARE(GetAttributeText(value, Schema::kNameAttribute).text, QString("Memo"));
        QCOMPARE(value.Text(), text);
        QVERIFY(State().session.IsChanged());
    }

    void doubleTapEditsTheFirstSelectedRow()
    {
        F().SelectRows({1, 3});
        QueueTwoFields("Secret", "x");
        // The signal names row 3, yet row 1 must be edited: with several rows selected, the first
        // of them counts and not the one tapped. Both rows stay selected afterwards.
        emit State().views->List()->itemDoubleClicked(State().views->List()->topLevelItem(3), 0);
        QCOMPARE(F().Rows(), (QStringList{"Login=me", "[Secret=x]", "Note=n", "[PIN=77]"}));
    }

    void doubleTapOnACategoryEditsIt()
    {
        F().Select("Web");
        QueueTwoFields("Internet", "All");
        // The only row of a category is its description, which is no value, so the double tap has
        // to open the category's own dialog.
        emit State().views->List()->itemDoubleClicked(State().views->List()->topLevelItem(0), 0);
        QCOMPARE(F().CurrentText(), QString("Internet"));
        QCOMPARE(F().Rows(), QStringList{"[Description=All]"});
    }

    void doubleTapNeedsEditing()
    {
        // Editing is on after init(), and this command switches it off.
        F().program.window->Dispatch(CommandId::EnableEditing);
        QueueTwoFields("Changed", "x");
        emit State().views->List()->itemDoubleClicked(State().views->List()->topLevelItem(0), 0);
        // The script still being in the queue proves that no dialog opened. It is removed by hand,
        // since cleanup() treats a leftover script as a failure.
        QCOMPARE(ModalDialog::QueuedScripts(), 1);
        ModalDialog::ClearScripts();
        QCOMPARE(F().Rows().first(), QString("[Login=me]"));
        QVERIFY(!State().session.IsChanged());
    }

    void deleteValuesInOneConfirmation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("yes") << int(MessageBox::Answer::Yes) << QStringList{"Note=n"};
        QTest::newRow("no") << int(MessageBox::Answer::No)
                            << QStringList{"[Login=me]", "[Password=pw1]", "Note=n", "[PIN=77]"};
    }

    void deleteValuesInOneConfirmation()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, rows);
        const QString before = F().CardsXml();
        F().SelectRows({0, 1, 3});
        MessageBox::QueueAnswer(MessageBox::Answer(answer));
        Window().Dispatch(CommandId::DeleteValues);
        // Three values are selected but the list holds one question, so a single answer decides
        // for all of them.
        QCOMPARE(ShownTexts(), QStringList{Texts::kDeleteQuestion});
        QCOMPARE(F().Rows(), rows);
        const bool deleted = answer == int(MessageBox::Answer::Yes);
        QCOMPARE(F().CardsXml(), deleted ? Fixture::Printed(
                                     "<Category Name=\"Web\" Descr=\"Sites\"><Card Name=\"Mail\">"
                                     "<Value Name=\"Note\">n</Value></Card><Card Name=\"Empty\"/>"
                                     "</Category>")
                                         : before);
        QCOMPARE(State().session.IsChanged(), deleted);
    }

    // The question names the values and says how many go, in the words that fit.
    void deleteNamesTheValues_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("details");
        // The two rows cover both word forms, "value goes" and "values go", and show that names
        // are listed in row order with commas.
        QTest::newRow("one") << QList<int>{2} << "1 value goes: Note.";
        QTest::newRow("two") << QList<int>{0, 3} << "2 values go: Login, PIN.";
    }

    void deleteNamesTheValues()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, details);
        F().SelectRows(selected);
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        State().views->Values().DeleteValues();
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().informative, details);
    }

    void deleteSkipsARowWithoutValue()
    {
        // A category's description row holds no value; Delete must pass it and end.
        F().Select("Web");
        F().SelectRows({0});
        // With Yes queued, a refusal cannot be what keeps the row; it stays because there is no
        // value behind it to delete.
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        State().views->Values().DeleteValues();
        QCOMPARE(F().Rows(), QStringList{"[Description=Sites]"});
        QVERIFY(!State().session.IsChanged());
    }

    void copiedValuesPasteAtTheEndOfAnotherCard()
    {
        // The rows are selected in the order 3, 1, but the paste must give Password before PIN, so
        // the list's order counts and not the order of selection.
        F().SelectRows({3, 1});
        Window().Dispatch(CommandId::CopyValues);
        QVERIFY(!State().session.IsChanged());
        F().Select("Empty");
        Window().Dispatch(CommandId::PasteValues);
        QCOMPARE(F().Rows(), (QStringList{"[Password=pw1]", "PIN=77"}));
        // Pasting again through the card's command appends a second pair and leaves the first
        // alone: equal names may stand side by side in one card.
        Window().Dispatch(CommandId::PasteIntoCard);
        QCOMPARE(F().Rows(), (QStringList{"[Password=pw1]", "PIN=77", "Password=pw1", "PIN=77"}));
        QVERIFY(State().session.IsChanged());
    }

    void copyTextCopiesTheWholeValueAsASecret()
    {
        const QString value(300, QLatin1Char('v'));
        QCOMPARE(State().views->List()->NodeOfRow(1).SetText(value + "\nend"), DomCode::Ok);
        State().views->RefreshValueList();
        // Copying text changes nothing in the safe, so it has to work with editing off. Two rows
        // are selected, and the text of the first one, row 1, is expected.
        State().views->Switches().editing = false;
        F().SelectRows({1, 2});
        Window().Dispatch(CommandId::CopyValueText);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), value + "\nend");
        QCOMPARE(data->data(kHint), QByteArray("secret"));
    }

    void copyTextOfACategoryIsItsDescription()
    {
        F().Select("Web");
        State().views->Values().CopyValueText();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Sites"));
    }

    void copiedTextIsClearedAfterItsTime_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("still there") << false;
        QTest::newRow("user copied something else") << true;
    }

    void copiedTextIsClearedAfterItsTime()
    {
        QFETCH(bool, replaced);
        // Set before the copy, so that the text copied next gets the short lifetime.
        SecretClipboard::Instance().SetLifetime(20ms);
        F().SelectRows({1});
        State().views->Values().CopyValueText();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("pw1"));
        if (replaced)
            QGuiApplication::clipboard()->setText("mine");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), replaced ? QString("mine") : QString());
        // When the text was replaced, the comparison above holds at once, perhaps before the 20 ms
        // are over. Waiting another 50 ms lets the timer run out, and only then does the check
        // show that the user's own text survives it.
        QTest::qWait(50);
        QCOMPARE(QGuiApplication::clipboard()->text(), replaced ? QString("mine") : QString());
    }

    void copiedTextIsClearedAtExit()
    {
        F().SelectRows({1});
        State().views->Values().CopyValueText();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("pw1"));
        // Clear() is called directly here, without ending the program. The lifetime is still the
        // default one, so the text goes because of this call.
        SecretClipboard::Instance().Clear();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        // Clearing again, with nothing of ours left, leaves the user's clipboard alone.
        QGuiApplication::clipboard()->setText("mine");
        SecretClipboard::Instance().Clear();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("mine"));
    }
};

// As in the tree tests, the meta-object code must follow the class, because Q_OBJECT is used in a
// .cpp file.
COFFREL_GUI_TEST_MAIN(ValueCommandsTest)
#include "tst_ValueCommands.moc"
