#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How secrets travel between a client and the keyring: as they are ("plain"), or under
// AES-128-CBC with a key both sides derive from a Diffie-Hellman exchange in the 1024-bit
// group of RFC 2409 and HKDF-SHA256 ("dh-ietf1024-sha256-aes128-cbc-pkcs7").
class SecretTransport
{
public:
    // The keyring's side of a transport the client asked for with `algorithm` and its
    // `input` (the client's public key for the exchange). Null for an unknown algorithm or
    // a bad key.
    static std::optional<SecretTransport> Open(const QString &algorithm, const QByteArray &input);
    // The same with the keyring's own exponent given (big-endian) instead of drawn at random.
    static std::optional<SecretTransport> Open(const QString &algorithm, const QByteArray &input,
                                               const QByteArray &exponent);

    // What the keyring answers the client: empty for plain, its public key for the exchange.
    const QByteArray &Output() const { return m_output; }
    bool IsEncrypted() const { return !m_key.isEmpty(); }

    // The secret to send: `parameters` gets the IV when encrypted.
    QByteArray Encrypt(const QByteArray &secret, QByteArray *parameters) const;
    // The secret a client sent; null when it cannot be decrypted.
    std::optional<QByteArray> Decrypt(const QByteArray &parameters, const QByteArray &value) const;

    static inline const QString kPlain = QStringLiteral("plain");
    static inline const QString kDiffieHellman
        = QStringLiteral("dh-ietf1024-sha256-aes128-cbc-pkcs7");

private:
    QByteArray m_output;
    QByteArray m_key; // empty for plain
};
