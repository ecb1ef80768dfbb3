/*
 * Makes the key an open safe is saved under and decides whether two such keys are alike. Legacy
 * only stores the password; Strong moves a derived key into shared constant storage, so copies of
 * a SafeKey point at one StrongKey. ForNewPassword picks between them by format.
 */
#include "storage/SafeKey.h"

#include <algorithm>

SafeKey SafeKey::Legacy(const QString &password)
{
    SafeKey key;
    key.m_password = password;
    return key;
}

SafeKey SafeKey::Strong(StrongKey strong)
{
    SafeKey key;
    key.m_format = SafeFormat::Strong;
    key.m_strong = std::make_shared<const StrongKey>(std::move(strong));
    return key;
}

std::optional<SafeKey> SafeKey::ForNewPassword(SafeFormat format, const QString &password)
{
    if (format == SafeFormat::Legacy)
        return Legacy(password);
    return ForNewPassword(password, StrongParameters::Calibrated());
}

std::optional<SafeKey> SafeKey::ForNewPassword(const QString &password,
                                               const StrongParameters &parameters)
{
    std::optional<StrongKey> strong = StrongKey::Derive(password, parameters);
    if (!strong)
        return std::nullopt;
    return Strong(std::move(*strong));
}

bool SafeKey::SameAs(const SafeKey &other) const
{
    if (m_format != other.m_format)
        return false;
    // The formats are equal here, so a strong SafeKey that holds no derived key, as after a move,
    // equals no other, not even itself.
    if (!m_strong || !other.m_strong)
        return m_format == SafeFormat::Legacy && m_password == other.m_password;
    const StrongParameters &mine = m_strong->Parameters();
    const StrongParameters &theirs = other.m_strong->Parameters();
    if (mine.memoryKiB != theirs.memoryKiB || mine.passes != theirs.passes
        || mine.salt != theirs.salt)
        return false;
    return std::equal(m_strong->Data(), m_strong->Data() + StrongCrypto::kKeySize,
                      other.m_strong->Data());
}
