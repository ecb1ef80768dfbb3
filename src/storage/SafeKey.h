#pragma once

#include "storage/SafeFormat.h"
#include "storage/StrongKey.h"

#include <QString>

#include <memory>
#include <optional>

// What the saves of an open safe are written under: its format, and for the fixed format
// the password, for a strong safe the key derived from it once (never the password). Copies
// share one key, which is wiped when the last copy is released.
class SafeKey
{
public:
    SafeKey() = default;

    static SafeKey Legacy(const QString &password);
    static SafeKey Strong(StrongKey key);
    // The key of a password just chosen: the fixed format keeps the password; a strong safe
    // gets fresh parameters (calibrated to this machine unless given) and its key derived.
    // None when the key cannot be derived.
    static std::optional<SafeKey> ForNewPassword(SafeFormat format, const QString &password);
    static std::optional<SafeKey> ForNewPassword(const QString &password,
                                                 const StrongParameters &parameters);

    SafeFormat Format() const { return m_format; }
    bool IsStrong() const { return m_format == SafeFormat::Strong; }
    // The password of a safe in the fixed format; empty for a strong one.
    const QString &Password() const { return m_password; }
    // The key of a strong safe; null for the fixed format.
    const StrongKey *Strong() const { return m_strong.get(); }
    // Whether saves under the two keys give files that open alike: the same format and
    // password, and for a strong safe the same parameters, salt and key. A new salt or new
    // parameters make another key, even for the same password.
    bool SameAs(const SafeKey &other) const;

private:
    SafeFormat m_format = SafeFormat::Legacy;
    QString m_password;
    std::shared_ptr<const StrongKey> m_strong;
};
