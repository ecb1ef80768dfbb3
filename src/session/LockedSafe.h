#pragma once

#include "document/SafeDocument.h"
#include "session/StoreError.h"
#include "storage/SafeFile.h"
#include "storage/SafeKey.h"

#include <QByteArray>
#include <QString>

// The document of a locked safe, sealed in memory with the safe file's own codec, so a
// locked window holds nothing readable and nothing easier to guess than the file: a safe in
// the fixed format with zlib and DES-CBC under its password, a strong safe with
// XChaCha20-Poly1305 under its derived key (a memory image, such as a hibernated system's,
// then costs Argon2id per guess like the file). The text is sealed as UTF-8: unlike the
// file's code page it holds every character.
class LockedSafe
{
public:
    struct [[nodiscard]] Unsealed
    {
        StoreError error = StoreError::None; // WrongPasswordOrDamaged for a wrong password
        SafeDocument document;
        bool Ok() const { return error == StoreError::None; }
    };

    LockedSafe() = default;
    ~LockedSafe();
    LockedSafe(LockedSafe &&other) noexcept;
    LockedSafe &operator=(LockedSafe &&other) noexcept;
    LockedSafe(const LockedSafe &) = delete;
    LockedSafe &operator=(const LockedSafe &) = delete;

    // Seals the document under the key of its safe; a null result when memory ran out.
    static LockedSafe Seal(const SafeDocument &document, const SafeKey &key);
    bool IsNull() const { return m_sealed.isEmpty(); }

    // The document again, when the key is the one it was sealed under: for a strong safe
    // derived again from the password typed.
    Unsealed Unseal(const SafeKey &key) const;

private:
    QByteArray m_sealed;
};
