#pragma once

#include <QString>
#include <QtGlobal>

// How the generator makes passwords: of characters or of words.
enum class GeneratorKind { Characters = 0, Passphrase = 1 };

// What the password generator makes. The length and the three character classes keep the
// numbers the settings store has always held (1 on, 0 off); the symbols, the look-alike
// exclusion, the rule of one of each class and the passphrase are stored beside them and
// start off, so a first run still makes 8 letters and digits.
struct GeneratorSettings
{
    quint32 length = 8;
    quint32 useUpperCase = 1;
    quint32 useLowerCase = 1;
    quint32 useDigits = 1;

    bool useSymbols = false;
    QString symbols = kDefaultSymbols;
    bool excludeLookAlikes = false;
    bool eachClass = false;
    GeneratorKind kind = GeneratorKind::Characters;
    quint32 wordCount = kDefaultWordCount;
    QString wordSeparator = QStringLiteral(" ");

    static constexpr quint32 kMinimumLength = 2;
    static constexpr quint32 kMaximumLength = 128;
    static constexpr quint32 kMinimumWordCount = 3;
    static constexpr quint32 kMaximumWordCount = 20;
    static constexpr quint32 kDefaultWordCount = 6;
    static constexpr int kMaximumSeparatorLength = 3;
    // Every printable ASCII character that is neither a letter, a digit nor a space.
    static inline const QString kDefaultSymbols
        = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    // The characters that read alike in many fonts: zero and O, one, l, I and the bar.
    static inline const QString kLookAlikes = QStringLiteral("0O1lI|");

    // The nearest settings the Options dialog can store: length within 2 to 128, any
    // non-zero switch on (as 1), all three classes on when none is, the symbols without
    // letters, digits, spaces or repeats (symbols off when none is left), the word count
    // within 3 to 20 and a separator of at most 3 characters.
    GeneratorSettings Normalized() const;

    // The symbols the text holds that a password may use, each once, in their order.
    [[nodiscard]] static QString UsableSymbols(const QString &text);

    bool operator==(const GeneratorSettings &) const = default;
};
