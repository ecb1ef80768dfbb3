#include "storage/StrongParameters.h"

#include "storage/StrongCrypto.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The time of a derivation at this memory, in milliseconds, for a throwaway password under
// a throwaway salt; zero when it cannot be done.
double DerivationMilliseconds(quint32 memoryKiB, quint32 passes)
{
    const QByteArray salt = StrongCrypto::RandomBytes(StrongParameters::kSaltSize);
    std::array<unsigned char, StrongCrypto::kKeySize> output{};
    QElapsedTimer timer;
    timer.start();
    const bool derived = StrongCrypto::DeriveArgon2id("calibration", salt, passes, memoryKiB,
                                                      output.data(), qsizetype(output.size()));
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    StrongCrypto::Wipe(output.data(), qsizetype(output.size()));
    return derived ? elapsed : 0.0;
}

} // namespace

bool StrongParameters::WithinLimits() const
{
    return memoryKiB >= kLeastMemoryKiB && memoryKiB <= kMostMemoryKiB && passes >= kLeastPasses
           && passes <= kMostPasses && salt.size() == kSaltSize;
}

StrongParameters StrongParameters::Fresh(quint32 memoryKiB, quint32 passes)
{
    return {memoryKiB, passes, StrongCrypto::RandomBytes(kSaltSize)};
}

StrongParameters StrongParameters::Calibrated()
{
    // The first pass also fills the memory, so it costs more than the ones after it: two
    // measurements give both costs.
    const double one = DerivationMilliseconds(kDefaultMemoryKiB, 1);
    const double three = DerivationMilliseconds(kDefaultMemoryKiB, 3);
    const double perPass = (three - one) / 2.0;
    quint32 passes = kLeastDefaultPasses;
    // A machine short of memory keeps the least; the derivation itself then says whether it
    // can be done.
    if (one > 0.0 && perPass > 0.0) {
        const double fitting = 1.0 + std::round((double(kTargetTime.count()) - one) / perPass);
        passes = quint32(std::clamp(fitting, double(kLeastDefaultPasses), double(kMostPasses)));
    }
    return Fresh(kDefaultMemoryKiB, passes);
}
