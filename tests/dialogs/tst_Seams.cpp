#include "DialogTestSupport.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "resources/Texts.h"

#include <QTest>

// The data table below has columns of these two types, and its cells are stored by meta type.
Q_DECLARE_METATYPE(MessageBox::Buttons)
Q_DECLARE_METATYPE(MessageBox::Answer)

// The message box and file dialog seams that the commands' tests rely on.
class TestSeams : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ResetDialogSeams();
        // Drops file names left unused by an earlier test, which would otherwise be handed out
        // first in the next one.
        FileDialog::Reset();
    }

    // Two questions use up the two queued answers in order. Error then adds a third record with an
    // Ok button and the answer Ok, although nothing is queued for it.
    void queuedAnswersAreGivenInOrderAndRecorded()
    {
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        MessageBox::QueueAnswer(MessageBox::Answer::Cancel);
        const auto first
            = MessageBox::Show(nullptr, Texts::kSaveQuestion, MessageBox::Icon::Question,
                               MessageBox::Buttons::YesNoCancel);
        const auto second
            = MessageBox::Show(nullptr, Texts::kSaveQuestion, MessageBox::Icon::Question,
                               MessageBox::Buttons::YesNoCancel);
        MessageBox::Error(nullptr, Texts::kPasswordIncorrect);
        QCOMPARE(first, MessageBox::Answer::Yes);
        QCOMPARE(second, MessageBox::Answer::Cancel);

        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].text, Texts::kSaveQuestion);
        QCOMPARE(shown[0].icon, MessageBox::Icon::Question);
        QCOMPARE(shown[0].buttons, MessageBox::Buttons::YesNoCancel);
        QCOMPARE(shown[0].answer, MessageBox::Answer::Yes);
        QCOMPARE(shown[1].answer, MessageBox::Answer::Cancel);
        QCOMPARE(shown[2].text, Texts::kPasswordIncorrect);
        QCOMPARE(shown[2].icon, MessageBox::Icon::Error);
        QCOMPARE(shown[2].buttons, MessageBox::Buttons::Ok);
        QCOMPARE(shown[2].answer, MessageBox::Answer::Ok);
        // The first TakeShown emptied the record, so a test can look at its messages in stages.
        QVERIFY(MessageBox::TakeShown().isEmpty());
    }

    void unansweredQuestionGetsTheSafeAnswer_data()
    {
        QTest::addColumn<MessageBox::Buttons>("buttons");
        QTest::addColumn<MessageBox::Answer>("answer");
        // With nothing queued, the answer is the one that changes least: No for two buttons and
        // Cancel for three. A test that forgets to queue an answer therefore never confirms
        // anything by accident.
        QTest::newRow("ok") << MessageBox::Buttons::Ok << MessageBox::Answer::Ok;
        QTest::newRow("yes/no") << MessageBox::Buttons::YesNo << MessageBox::Answer::No;
        QTest::newRow("yes/no/cancel")
            << MessageBox::Buttons::YesNoCancel << MessageBox::Answer::Cancel;
    }

    void unansweredQuestionGetsTheSafeAnswer()
    {
        QFETCH(MessageBox::Buttons, buttons);
        QFETCH(MessageBox::Answer, answer);
        // The answer returned to the caller and the one put on record must be the same.
        QCOMPARE(
            MessageBox::Show(nullptr, Texts::kDeleteQuestion, MessageBox::Icon::Question, buttons),
            answer);
        QCOMPARE(MessageBox::TakeShown().constFirst().answer, answer);
    }

    // Opening and creating share one queue. The empty name stands for a cancelled dialog: it uses
    // up its turn and comes back empty, so the next call gets "/safes/new".
    void queuedFileNamesAreGivenInOrderAndEmptyCancels()
    {
        FileDialog::QueueFileName(QStringLiteral("/safes/first.cfl"));
        FileDialog::QueueFileName(QString());
        FileDialog::QueueFileName(QStringLiteral("/safes/new"));
        FileDialog::QueueFileName(QStringLiteral("/safes/other.txt"));
        QCOMPARE(FileDialog::OpenSafeFileName(nullptr, QString()),
                 QStringLiteral("/safes/first.cfl"));
        QCOMPARE(FileDialog::OpenSafeFileName(nullptr, QString()), QString());
        // A new safe's name without an extension gets the safe's one; another stays.
        QCOMPARE(FileDialog::NewSafeFileName(nullptr, QString()), QStringLiteral("/safes/new.cfl"));
        QCOMPARE(FileDialog::NewSafeFileName(nullptr, QString()),
                 QStringLiteral("/safes/other.txt"));
    }
};

// Gives back the result of qExec, 0 when no test failed.
int RunSeamTests(int argc, char **argv)
{
    TestSeams test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Seams.moc"
