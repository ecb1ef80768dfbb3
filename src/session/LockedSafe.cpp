#include "session/LockedSafe.h"

#include "security/SecretMemory.h"
#include "storage/SafeCodec.h"

#include <new>
#include <optional>
#include <utility>

LockedSafe::~LockedSafe()
{
    // Ciphertext only, but nothing of a locked safe needs to linger.
    WipeBytes(m_sealed);
}

LockedSafe::LockedSafe(LockedSafe &&other) noexcept
    : m_sealed(std::exchange(other.m_sealed, {}))
{}

LockedSafe &LockedSafe::operator=(LockedSafe &&other) noexcept
{
    WipeBytes(m_sealed);
    m_sealed = std::exchange(other.m_sealed, {});
    return *this;
}

LockedSafe LockedSafe::Seal(const SafeDocument &document, const QString &password)
{
    LockedSafe locked;
    try {
        WipedBytes text(document.XmlUtf8());
        WipedBytes payload(SafeCodec::PackBytes(text.Bytes()));
        WipeBytes(text.Bytes());
        if (payload.Bytes().isEmpty())
            return locked;
        locked.m_sealed = SafeCodec::Encrypt(payload.Bytes(), password);
    } catch (const std::bad_alloc &) {
        locked.m_sealed.clear();
    }
    return locked;
}

LockedSafe::Unsealed LockedSafe::Unseal(const QString &password) const
{
    try {
        std::optional<QByteArray> payload = SafeCodec::Decrypt(m_sealed, password);
        if (!payload)
            return {OpenError::WrongPasswordOrDamaged, {}};
        WipedBytes decrypted(std::move(*payload));
        UnpackBytesResult text = SafeCodec::UnpackPayload(decrypted.Bytes());
        WipeBytes(decrypted.Bytes());
        // A wrong key that happens to leave a valid padding gives no zlib stream.
        if (!text.Ok())
            return {text.error == CodecError::OutOfMemory ? OpenError::OutOfMemory
                                                          : OpenError::WrongPasswordOrDamaged,
                    {}};
        Unsealed unsealed;
        const DomCode parsed = SafeDocument::ParseUtf8(std::move(text.bytes), &unsealed.document);
        if (parsed == DomCode::Failed)
            return {OpenError::OutOfMemory, {}};
        if (parsed != DomCode::Ok)
            return {OpenError::WrongPasswordOrDamaged, {}};
        return unsealed;
    } catch (const std::bad_alloc &) {
        return {OpenError::OutOfMemory, {}};
    }
}
