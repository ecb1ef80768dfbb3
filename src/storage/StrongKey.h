#pragma once

#include "storage/StrongCrypto.h"
#include "storage/StrongParameters.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

// The key of a strong safe, derived once from its password, with the parameters it was
// derived under (they go into every header written with it). It is wiped when released.
class StrongKey
{
public:
    using Bytes = std::array<unsigned char, StrongCrypto::kKeySize>;

    StrongKey(StrongKey &&) noexcept = default;
    StrongKey &operator=(StrongKey &&) noexcept = default;
    StrongKey(const StrongKey &) = delete;
    StrongKey &operator=(const StrongKey &) = delete;
    ~StrongKey();

    // Argon2id of the password's UTF-8 bytes; none when the parameters are outside the
    // reader's limits or the derivation cannot get its memory.
    static std::optional<StrongKey> Derive(const QString &password,
                                           const StrongParameters &parameters);
    // A key from its bytes, for known-answer checks and tools that hold a key already.
    static StrongKey FromBytes(const Bytes &bytes, const StrongParameters &parameters);

    const StrongParameters &Parameters() const { return m_parameters; }
    const unsigned char *Data() const { return m_bytes->data(); }

private:
    explicit StrongKey(const StrongParameters &parameters);

    std::unique_ptr<Bytes> m_bytes;
    StrongParameters m_parameters;
};
