#include "generator/GeneratorSettings.h"

#include <algorithm>

GeneratorSettings GeneratorSettings::Normalized() const
{
    // A hand-edited settings file may hold anything; bring it to what Options could store.
    GeneratorSettings result = *this;
    result.length = std::clamp(length, kMinimumLength, kMaximumLength);
    result.useUpperCase = useUpperCase != 0 ? 1 : 0;
    result.useLowerCase = useLowerCase != 0 ? 1 : 0;
    result.useDigits = useDigits != 0 ? 1 : 0;
    if (result.useUpperCase == 0 && result.useLowerCase == 0 && result.useDigits == 0) {
        result.useUpperCase = 1;
        result.useLowerCase = 1;
        result.useDigits = 1;
    }
    result.symbols = UsableSymbols(symbols);
    result.useSymbols = useSymbols && !result.symbols.isEmpty();
    result.wordCount = std::clamp(wordCount, kMinimumWordCount, kMaximumWordCount);
    result.wordSeparator = wordSeparator.left(kMaximumSeparatorLength);
    return result;
}

QString GeneratorSettings::UsableSymbols(const QString &text)
{
    QString usable;
    for (const QChar character : text) {
        // A surrogate half alone is no character, and letters and digits have classes of
        // their own: a symbol that is also a letter would count twice.
        if (character.isSurrogate() || character.isLetterOrNumber() || character.isSpace()
            || !character.isPrint() || usable.contains(character))
            continue;
        usable.append(character);
    }
    return usable;
}
