/*
 * Asks the user through a modal QMessageBox, or answers in the user's place during tests. Show
 * decides: with no queued answer and test mode off it runs a real box through RunBox; otherwise it
 * picks an answer, logs the box and returns at once. Mode, queue and log sit in one static
 * TestSeam for the whole process, so what one test leaves there reaches the next until Reset.
 */
#include "dialogs/MessageBox.h"

#include "resources/Texts.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

// Answers are used up in the order they were queued. Entries in `shown` pile up until TakeShown or
// Reset clears them.
struct TestSeam
{
    bool testMode = false;
    QList<MessageBox::Answer> answers;
    QList<MessageBox::Shown> shown;
};

TestSeam &Seam()
{
    // Created on first use, so it is ready even if called while other statics are being
    // initialised.
    static TestSeam seam;
    return seam;
}

// What a person gets by closing the box without choosing: the safest answer.
MessageBox::Answer DismissAnswer(MessageBox::Buttons buttons)
{
    switch (buttons) {
    case MessageBox::Buttons::Ok:
        return MessageBox::Answer::Ok;
    case MessageBox::Buttons::YesNo:
        return MessageBox::Answer::No;
    case MessageBox::Buttons::YesNoCancel:
    case MessageBox::Buttons::MergeOverwriteCancel:
        return MessageBox::Answer::Cancel;
    case MessageBox::Buttons::AllowAlwaysDeny:
        return MessageBox::Answer::Deny;
    }
    return MessageBox::Answer::Cancel;
}

QMessageBox::Icon BoxIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Error:
        return QMessageBox::Critical;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(MessageBox::Buttons buttons)
{
    switch (buttons) {
    case MessageBox::Buttons::Ok:
        return QMessageBox::Ok;
    case MessageBox::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageBox::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageBox::Buttons::MergeOverwriteCancel:
        return QMessageBox::Cancel; // Merge and Overwrite are buttons of their own
    case MessageBox::Buttons::AllowAlwaysDeny:
        // RunAllowBox adds its three buttons before the box runs; a QMessageBox left without
        // buttons would show an OK button of its own.
        return QMessageBox::NoButton;
    }
    return QMessageBox::Ok;
}

MessageBox::Answer AnswerOf(int button, MessageBox::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return MessageBox::Answer::Ok;
    case QMessageBox::Yes:
        return MessageBox::Answer::Yes;
    case QMessageBox::No:
        return MessageBox::Answer::No;
    case QMessageBox::Cancel:
        return MessageBox::Answer::Cancel;
    default:
        // Any other result is read as closing the box, so for YesNo it gives No.
        return DismissAnswer(buttons);
    }
}

// The reverse of AnswerOf, for the standard buttons only. RunBox uses it to turn a default answer
// into the button that Enter presses.
QMessageBox::StandardButton ButtonOf(MessageBox::Answer answer)
{
    switch (answer) {
    case MessageBox::Answer::Ok:
        return QMessageBox::Ok;
    case MessageBox::Answer::Yes:
        return QMessageBox::Yes;
    case MessageBox::Answer::No:
        return QMessageBox::No;
    case MessageBox::Answer::Cancel:
        return QMessageBox::Cancel;
    case MessageBox::Answer::Merge:
    case MessageBox::Answer::Overwrite:
    case MessageBox::Answer::Allow:
    case MessageBox::Answer::AlwaysAllow:
    case MessageBox::Answer::Deny:
        break; // buttons of their own, not standard ones
    }
    return QMessageBox::NoButton;
}

// Unless the question says otherwise, the first button is the default one (Yes saves,
// Merge keeps both programs' changes).
MessageBox::Answer DefaultAnswer(MessageBox::Buttons buttons, const MessageBox::Details &details)
{
    // The caller's default wins whatever the buttons are: YesNo with a default of No makes Enter
    // answer No, where it would otherwise answer Yes.
    if (details.defaultAnswer)
        return *details.defaultAnswer;
    switch (buttons) {
    case MessageBox::Buttons::Ok:
        return MessageBox::Answer::Ok;
    case MessageBox::Buttons::MergeOverwriteCancel:
        return MessageBox::Answer::Merge;
    case MessageBox::Buttons::AllowAlwaysDeny:
        return MessageBox::Answer::Deny;
    default:
        return MessageBox::Answer::Yes;
    }
}

// Merge keeps both programs' changes; Overwrite keeps only this one's.
MessageBox::Answer RunMergeBox(QMessageBox &box, MessageBox::Answer defaultAnswer)
{
    QPushButton *merge = box.addButton(Texts::kMergeButton, QMessageBox::AcceptRole);
    QPushButton *overwrite = box.addButton(Texts::kOverwriteButton, QMessageBox::DestructiveRole);
    merge->setObjectName(QStringLiteral("merge"));
    overwrite->setObjectName(QStringLiteral("overwrite"));
    // A default answer that is neither Merge nor Overwrite puts Enter on Cancel, the choice that
    // changes nothing.
    if (defaultAnswer == MessageBox::Answer::Merge)
        box.setDefaultButton(merge);
    else if (defaultAnswer == MessageBox::Answer::Overwrite)
        box.setDefaultButton(overwrite);
    else
        box.setDefaultButton(QMessageBox::Cancel);
    // What exec returns is opaque for buttons added with their own text, so the clicked button is
    // compared by pointer instead. Cancel and Escape fall through to the last return.
    box.exec();
    if (box.clickedButton() == merge)
        return MessageBox::Answer::Merge;
    if (box.clickedButton() == overwrite)
        return MessageBox::Answer::Overwrite;
    return MessageBox::Answer::Cancel;
}

// Allow lets a program read now, Always Allow from now on; Deny, the default, refuses it.
MessageBox::Answer RunAllowBox(QMessageBox &box)
{
    QPushButton *allow = box.addButton(Texts::kAllowButton, QMessageBox::AcceptRole);
    QPushButton *always = box.addButton(Texts::kAlwaysAllowButton, QMessageBox::AcceptRole);
    QPushButton *deny = box.addButton(Texts::kDenyButton, QMessageBox::RejectRole);
    allow->setObjectName(QStringLiteral("allow"));
    always->setObjectName(QStringLiteral("alwaysAllow"));
    deny->setObjectName(QStringLiteral("deny"));
    box.setDefaultButton(deny);
    // Escape and the window's close button then count as Deny, the same answer DismissAnswer gives
    // for these buttons.
    box.setEscapeButton(deny);
    box.exec();
    if (box.clickedButton() == allow)
        return MessageBox::Answer::Allow;
    if (box.clickedButton() == always)
        return MessageBox::Answer::AlwaysAllow;
    return MessageBox::Answer::Deny;
}

MessageBox::Answer RunBox(QWidget *owner, const QString &text, MessageBox::Icon icon,
                          MessageBox::Buttons buttons, const MessageBox::Details &details)
{
    QMessageBox box(BoxIcon(icon), Texts::kProgramName, text, BoxButtons(buttons), owner);
    box.setObjectName(QStringLiteral("messageBox"));
    // Qt would otherwise guess the format and render a message that looks like HTML; this way it
    // appears as written.
    box.setTextFormat(Qt::PlainText);
    if (!details.informative.isEmpty())
        box.setInformativeText(details.informative);
    // These two sets have buttons of their own, which ButtonOf and AnswerOf cannot map, so they
    // branch off before the standard path.
    if (buttons == MessageBox::Buttons::MergeOverwriteCancel)
        return RunMergeBox(box, DefaultAnswer(buttons, details));
    if (buttons == MessageBox::Buttons::AllowAlwaysDeny)
        return RunAllowBox(box);
    box.setDefaultButton(ButtonOf(DefaultAnswer(buttons, details)));
    return AnswerOf(box.exec(), buttons);
}

} // namespace

MessageBox::Answer MessageBox::Show(QWidget *owner, const QString &text, Icon icon, Buttons buttons,
                                    const Details &details)
{
    TestSeam &seam = Seam();
    if (seam.answers.isEmpty() && !seam.testMode)
        return RunBox(owner, text, icon, buttons, details);

    // A queued answer is used even with test mode off. With test mode on and only Yes queued, a
    // first YesNo box gives Yes and a second gives No, as if it had been closed.
    const Answer answer
        = seam.answers.isEmpty() ? DismissAnswer(buttons) : seam.answers.takeFirst();
    // The computed default is logged beside the answer given, so a test can check it without a box
    // on screen.
    seam.shown.append(
        {text, icon, buttons, answer, details.informative, DefaultAnswer(buttons, details)});
    return answer;
}

void MessageBox::SetTestMode(bool on)
{
    Seam().testMode = on;
}

// The answer goes to the next Show unchecked, even if that box has no such button.
void MessageBox::QueueAnswer(Answer answer)
{
    Seam().answers.append(answer);
}

QList<MessageBox::Shown> MessageBox::TakeShown()
{
    // The log is emptied as it is handed over, so a second call returns only boxes shown since the
    // first.
    return std::exchange(Seam().shown, {});
}

void MessageBox::Reset()
{
    // This also switches test mode off and drops unused answers, so a test that must not open real
    // boxes calls SetTestMode after it.
    Seam() = TestSeam();
}
