#pragma once

#include "document/SafeDocument.h"
#include "storage/SafeFile.h"

#include <QByteArray>
#include <QString>

// The document of a locked safe, sealed in memory with the safe file's own codec (zlib,
// then DES-CBC under the safe password), so a locked window holds nothing readable. The
// text is sealed as UTF-8: unlike the file's code page it holds every character.
class LockedSafe
{
public:
    struct [[nodiscard]] Unsealed
    {
        OpenError error = OpenError::None; // WrongPasswordOrDamaged for a wrong password
        SafeDocument document;
        bool Ok() const { return error == OpenError::None; }
    };

    LockedSafe() = default;
    ~LockedSafe();
    LockedSafe(LockedSafe &&other) noexcept;
    LockedSafe &operator=(LockedSafe &&other) noexcept;
    LockedSafe(const LockedSafe &) = delete;
    LockedSafe &operator=(const LockedSafe &) = delete;

    // Seals the document under the password; a null result when memory ran out.
    static LockedSafe Seal(const SafeDocument &document, const QString &password);
    bool IsNull() const { return m_sealed.isEmpty(); }

    // The document again, when the password is the one it was sealed under.
    Unsealed Unseal(const QString &password) const;

private:
    QByteArray m_sealed;
};
