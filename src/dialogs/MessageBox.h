#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The one way the program shows a message box (caption "Coffrel"). Tests queue answers
// before a question is asked and read back what was shown.
class MessageBox
{
public:
    enum class Icon { Error, Question, Information };
    enum class Buttons { Ok, YesNo, YesNoCancel, MergeOverwriteCancel, AllowAlwaysDeny };
    enum class Answer { Ok, Yes, No, Cancel, Merge, Overwrite, Allow, AlwaysAllow, Deny };

    // What a box says besides its text: the reason or the details, shown below it, and
    // the button that Enter presses (the first one when none is given).
    struct Details
    {
        QString informative;
        std::optional<Answer> defaultAnswer;
    };

    struct Shown
    {
        QString text;
        Icon icon;
        Buttons buttons;
        Answer answer;
        QString informative;
        Answer defaultAnswer;
    };

    static Answer Show(QWidget *owner, const QString &text, Icon icon,
                       Buttons buttons = Buttons::Ok, const Details &details = {});
    static void Error(QWidget *owner, const QString &text, const QString &reason = {})
    {
        Show(owner, text, Icon::Error, Buttons::Ok, {reason, {}});
    }
    static void Information(QWidget *owner, const QString &text, const QString &details = {})
    {
        Show(owner, text, Icon::Information, Buttons::Ok, {details, {}});
    }

    // Test seam: answers given in order to the next questions instead of showing a box.
    // Once test mode is on, a message with no queued answer is answered at once (Ok, No
    // for Yes/No, Cancel for Yes/No/Cancel and Merge/Overwrite/Cancel, Deny for Allow/Always
    // Allow/Deny) so a test never waits for a person.
    static void SetTestMode(bool on);
    static void QueueAnswer(Answer answer);
    static QList<Shown> TakeShown();
    static void Reset();
};
