#pragma once

#include "generator/GeneratorSettings.h"

#include <QString>

// A passphrase under normalized settings: the word count's words, each drawn from the
// wordlist with equal chance from the system's secure random source, joined by the
// separator.
[[nodiscard]] QString GeneratePassphrase(const GeneratorSettings &normalized);
// Its entropy: the word count times log2 of the wordlist's size.
[[nodiscard]] double PassphraseBits(const GeneratorSettings &normalized);
