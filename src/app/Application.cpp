#include "app/Application.h"

#include "dialogs/MessageBox.h"
#include "resources/Texts.h"

#include <new>

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Telling the user takes memory too; a second failure meanwhile is only swallowed.
    static bool telling = false;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        if (!telling) {
            telling = true;
            MessageBox::Error(activeWindow(), Texts::kNotEnoughMemory);
            telling = false;
        }
        return false;
    }
}
