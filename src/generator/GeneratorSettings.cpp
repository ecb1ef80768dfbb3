#include "generator/GeneratorSettings.h"

#include <algorithm>

GeneratorSettings GeneratorSettings::Normalized() const
{
    // A hand-edited settings file may hold anything; bring it to what Options could store.
    GeneratorSettings result;
    result.length = std::clamp(length, kMinimumLength, kMaximumLength);
    result.useUpperCase = useUpperCase != 0 ? 1 : 0;
    result.useLowerCase = useLowerCase != 0 ? 1 : 0;
    result.useDigits = useDigits != 0 ? 1 : 0;
    if (result.useUpperCase == 0 && result.useLowerCase == 0 && result.useDigits == 0) {
        result.useUpperCase = 1;
        result.useLowerCase = 1;
        result.useDigits = 1;
    }
    return result;
}
