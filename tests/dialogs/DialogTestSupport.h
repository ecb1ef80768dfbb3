#pragma once

#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"

#include <QLineEdit>
#include <QTest>

// Shows the dialog with a script that plays the user on it, as a person would after the
// dialog came up, and gives what exec gave.
template <typename Dialog, typename Play> int PlayDialog(Dialog &dialog, Play play)
{
    ModalDialog::QueueScript([play](ModalDialog &shown) { play(static_cast<Dialog &>(shown)); });
    return dialog.exec();
}

template <typename Widget = QLineEdit> Widget *Child(const QObject &dialog, const char *name)
{
    return dialog.findChild<Widget *>(QString::fromLatin1(name));
}

// Every test starts with no queued scripts or answers, and message boxes answered at once.
inline void ResetDialogSeams()
{
    MessageBox::Reset();
    MessageBox::SetTestMode(true);
    ModalDialog::ClearScripts();
}
