/*
 * Turns an open document into one encrypted byte array in memory and back. Seal serialises to
 * UTF-8 and picks the codec by whether the key has a strong part; Unseal makes the same choice, so
 * both need the same kind of key. Seal signals failure by an empty array, while Unseal folds codec
 * and parse failures into two StoreError values.
 */
#include "session/LockedSafe.h"

#include "security/SecretMemory.h"
#include "storage/SafeCodec.h"
#include "storage/StrongCodec.h"

#include <new>
#include <optional>
#include <utility>

LockedSafe::~LockedSafe()
{
    // Ciphertext only, but nothing of a locked safe needs to linger.
    WipeBytes(m_sealed);
}

// The exchange leaves the source null, so only one object holds the ciphertext.
LockedSafe::LockedSafe(LockedSafe &&other) noexcept
    : m_sealed(std::exchange(other.m_sealed, {}))
{}

LockedSafe &LockedSafe::operator=(LockedSafe &&other) noexcept
{
    WipeBytes(m_sealed);
    m_sealed = std::exchange(other.m_sealed, {});
    return *this;
}

LockedSafe LockedSafe::Seal(const SafeDocument &document, const SafeKey &key)
{
    LockedSafe locked;
    try {
        WipedBytes text(document.XmlUtf8());
        if (const StrongKey *strong = key.Strong()) {
            locked.m_sealed = StrongCodec::Seal(text.Bytes(), *strong);
            return locked;
        }
        WipedBytes payload(SafeCodec::PackBytes(text.Bytes()));
        // The text is not needed once packed, so it goes before the encryption starts, not at the
        // end of the scope.
        WipeBytes(text.Bytes());
        // Stops here so that the result stays null: SafeSession::Lock drops the open document as
        // soon as it gets one that is not.
        if (payload.Bytes().isEmpty())
            return locked;
        locked.m_sealed = SafeCodec::Encrypt(payload.Bytes(), key.Password());
    } catch (const std::bad_alloc &) {
        locked.m_sealed.clear();
    }
    return locked;
}

namespace {

// The sealed text of a strong safe under its key; a wrong key fails authentication.
UnpackBytesResult UnsealStrong(const QByteArray &sealed, const StrongKey &key)
{
    StrongTextResult opened = StrongCodec::OpenWithKey(sealed, key);
    // Kept apart from a failed authentication, since the same password may still work later.
    if (opened.error == StrongError::OutOfMemory)
        return {CodecError::OutOfMemory, {}};
    if (!opened.Ok())
        return {CodecError::WrongPasswordOrDamaged, {}};
    return {CodecError::None, std::move(opened.utf8)};
}

// The sealed text of a safe in the fixed format under its password.
UnpackBytesResult UnsealLegacy(const QByteArray &sealed, const QString &password)
{
    std::optional<QByteArray> payload = SafeCodec::Decrypt(sealed, password);
    if (!payload)
        return {CodecError::WrongPasswordOrDamaged, {}};
    // Owning the buffer here gets it wiped even when unpacking throws.
    WipedBytes decrypted(std::move(*payload));
    UnpackBytesResult text = SafeCodec::UnpackPayload(decrypted.Bytes());
    WipeBytes(decrypted.Bytes());
    // A wrong key that happens to leave a valid padding gives no zlib stream.
    if (!text.Ok() && text.error != CodecError::OutOfMemory)
        return {CodecError::WrongPasswordOrDamaged, {}};
    return text;
}

} // namespace

LockedSafe::Unsealed LockedSafe::Unseal(const SafeKey &key) const
{
    try {
        UnpackBytesResult text = key.Strong() ? UnsealStrong(m_sealed, *key.Strong())
                                              : UnsealLegacy(m_sealed, key.Password());
        if (!text.Ok())
            return {text.error == CodecError::OutOfMemory ? StoreError::OutOfMemory
                                                          : StoreError::WrongPasswordOrDamaged,
                    {}};
        Unsealed unsealed;
        const DomCode parsed = SafeDocument::ParseUtf8(std::move(text.bytes), &unsealed.document);
        // Only Failed counts as lack of memory; any other parse error means the decrypted text is
        // no safe.
        if (parsed == DomCode::Failed)
            return {StoreError::OutOfMemory, {}};
        if (parsed != DomCode::Ok)
            return {StoreError::WrongPasswordOrDamaged, {}};
        return unsealed;
    } catch (const std::bad_alloc &) {
        return {StoreError::OutOfMemory, {}};
    }
}
