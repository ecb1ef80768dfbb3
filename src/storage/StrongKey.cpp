/*
 * Keeps derived key bytes in one heap block, so moving a key hands over the pointer and leaves no
 * second copy to wipe.
 */
#include "storage/StrongKey.h"

StrongKey::StrongKey(const StrongParameters &parameters)
    : m_bytes(std::make_unique<Bytes>())
    , m_parameters(parameters)
{}

StrongKey::~StrongKey()
{
    // A moved-from key holds a null pointer and has nothing to wipe.
    if (m_bytes)
        StrongCrypto::Wipe(m_bytes->data(), qsizetype(m_bytes->size()));
}

std::optional<StrongKey> StrongKey::Derive(const QString &password,
                                           const StrongParameters &parameters)
{
    if (!parameters.WithinLimits())
        return std::nullopt;
    StrongKey key(parameters);
    QByteArray utf8 = password.toUtf8();
    const bool derived = StrongCrypto::DeriveArgon2id(utf8, parameters.salt, parameters.passes,
                                                      parameters.memoryKiB, key.m_bytes->data(),
                                                      qsizetype(key.m_bytes->size()));
    // Wiped before the result is checked, so the UTF-8 copy is cleared on failure too.
    StrongCrypto::Wipe(utf8);
    if (!derived)
        return std::nullopt;
    return key;
}

// Takes the parameters without the limits check in Derive, and copies the bytes, so the caller's
// array remains its own to wipe.
StrongKey StrongKey::FromBytes(const Bytes &bytes, const StrongParameters &parameters)
{
    StrongKey key(parameters);
    *key.m_bytes = bytes;
    return key;
}
