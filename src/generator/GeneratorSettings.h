#pragma once

#include <QtGlobal>

// What the password generator makes: the length and the three character classes. The
// switches hold the numbers the settings store keeps (1 on, 0 off).
struct GeneratorSettings
{
    quint32 length = 8;
    quint32 useUpperCase = 1;
    quint32 useLowerCase = 1;
    quint32 useDigits = 1;

    static constexpr quint32 kMinimumLength = 2;
    static constexpr quint32 kMaximumLength = 30;

    // The nearest settings the Options dialog can store: length within 2 to 30, any
    // non-zero switch on (as 1), and all three classes on when none is.
    GeneratorSettings Normalized() const;

    bool operator==(const GeneratorSettings &) const = default;
};
