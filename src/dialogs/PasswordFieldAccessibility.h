#pragma once

#include <memory>

class QAccessibleEvent;
class QLineEdit;

// Keeps what a masked field holds away from assistive technology. Qt's line edit reports
// every typed, removed or preset character in its text events, masked or not, and the
// accessibility bus hands them to any program of the session that listens. Once installed,
// the events of a field that shows dots carry the same dots instead: a screen reader still
// hears that a character was typed, and where, but never which. A field masked when it is
// first read reads as the dots it shows.
class PasswordFieldAccessibility
{
public:
    // Puts the filter in front of the handler in place (Qt's own bridge when there is
    // none). Once for the program; a second call changes nothing.
    static void Install();

    // For a field masked after it was first read (its interface made while it showed its
    // text, which Qt's own then reads as empty): gives it the interface of a masked field,
    // which reads as the dots it shows.
    static void Masked(QLineEdit *field);

    // The event as it may leave the program: a copy whose texts are dots for a text event
    // of a masked field; null when the event can go as it is.
    [[nodiscard]] static std::unique_ptr<QAccessibleEvent> MaskedEvent(QAccessibleEvent *event);
};
