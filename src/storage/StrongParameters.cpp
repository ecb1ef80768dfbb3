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

// The middle of the timings (the lower middle of an even count); zero when one failed, so
// that no failure is hidden among the others.
double Median(QList<double> &timings)
{
    if (timings.isEmpty() || std::any_of(timings.cbegin(), timings.cend(), [](double timing) {
            return timing <= 0.0;
        }))
        return 0.0;
    const auto middle = timings.begin() + (timings.size() - 1) / 2;
    std::nth_element(timings.begin(), middle, timings.end());
    return *middle;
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
    // Alternating the two derivations spreads a busy moment of the machine over both.
    QList<double> onePass;
    QList<double> twoPasses;
    for (int round = 0; round < kCalibrationRounds; ++round) {
        onePass.append(DerivationMilliseconds(kDefaultMemoryKiB, 1));
        twoPasses.append(DerivationMilliseconds(kDefaultMemoryKiB, 2));
    }
    return Fresh(kDefaultMemoryKiB, PassesFromTimings(onePass, twoPasses));
}

quint32 StrongParameters::PassesFromTimings(QList<double> onePass, QList<double> twoPasses)
{
    const double first = Median(onePass);
    const double both = Median(twoPasses);
    // A machine short of memory keeps the least; the derivation itself then says whether it
    // can be done.
    if (first <= 0.0 || both <= 0.0)
        return kLeastDefaultPasses;
    const double later = std::clamp(both - first, first / 4.0, first);
    const double fitting = 1.0 + std::round((double(kTargetTime.count()) - first) / later);
    return quint32(std::clamp(fitting, double(kLeastDefaultPasses), double(kMostPasses)));
}
