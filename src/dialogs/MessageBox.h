#pragma once

#include <QList>
#include <QString>

class QWidget;

// The one way the program shows a message box (caption "Coffrel"). Tests queue answers
// before a question is asked and read back what was shown.
class MessageBox
{
public:
    enum class Icon { Error, Question, Information };
    enum class Buttons { Ok, YesNo, YesNoCancel, MergeOverwriteCancel };
    enum class Answer { Ok, Yes, No, Cancel, Merge, Overwrite };

    struct Shown
    {
        QString text;
        Icon icon;
        Buttons buttons;
        Answer answer;
    };

    static Answer Show(QWidget *owner, const QString &text, Icon icon,
                       Buttons buttons = Buttons::Ok);
    static void Error(QWidget *owner, const QString &text) { Show(owner, text, Icon::Error); }
    static void Information(QWidget *owner, const QString &text)
    {
        Show(owner, text, Icon::Information);
    }

    // Test seam: answers given in order to the next questions instead of showing a box.
    // Once test mode is on, a message with no queued answer is answered at once (Ok, No
    // for Yes/No, Cancel for Yes/No/Cancel and Merge/Overwrite/Cancel) so a test never waits for a
    // person.
    static void SetTestMode(bool on);
    static void QueueAnswer(Answer answer);
    static QList<Shown> TakeShown();
    static void Reset();
};
