#pragma once

#include <QByteArray>
#include <QString>

// The composite key of a KeePass database: its password and, when it has one, the key
// taken from a key file. Holds only digests, never the password's text.
class KdbxKey
{
public:
    KdbxKey() = default;
    explicit KdbxKey(const QString &password);

    // Adds the key file's bytes: an XML key file (version 1 or 2), 32 raw bytes, 64 hex
    // digits, or any other file, which counts by its SHA-256 digest. Gives false for an XML
    // key file that is damaged (its digest check fails or its key does not decode).
    [[nodiscard]] bool AddKeyFile(const QByteArray &contents);

    // The 32 bytes that go into the key derivation.
    QByteArray Composite() const;

private:
    QByteArray m_password; // SHA-256 of the password's UTF-8 bytes; empty without one
    QByteArray m_keyFile;  // the key file's 32 bytes; empty without one
};
