/*
 * Builds the key that saves go under: the password itself for the fixed format, or a shared
 * StrongKey derived from it for a strong safe.
 */
#include "storage/SafeKey.h"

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
    // Calibration runs only for a strong safe, so the fixed format does not pay for it.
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
