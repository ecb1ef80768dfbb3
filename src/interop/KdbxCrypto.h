#pragma once

#include <QByteArray>

#include <memory>

// The digests, key derivations and ciphers of a KeePass database, over nettle and libargon2.
namespace KdbxCrypto {

QByteArray Sha256(const QByteArray &data);
QByteArray Sha512(const QByteArray &data);
QByteArray HmacSha256(const QByteArray &key, const QByteArray &data);

// The AES key derivation: the 32-byte key encrypted `rounds` times under `seed` with AES-256
// in ECB mode, then hashed with SHA-256.
QByteArray AesKdf(const QByteArray &key, const QByteArray &seed, quint64 rounds);

enum class Argon2Type { D, Id };
// Argon2 over the 32-byte key; empty when libargon2 refuses the parameters.
QByteArray Argon2(Argon2Type type, const QByteArray &key, const QByteArray &salt, quint32 memoryKiB,
                  quint32 iterations, quint32 lanes, quint32 version);

enum class Cipher { Aes256, Twofish, ChaCha20 };
// The IV length each cipher takes.
int IvSize(Cipher cipher);
// Decrypts the payload; the block ciphers run in CBC mode with PKCS#7 padding. Gives false
// when the padding is wrong, which a wrong key gives almost always.
[[nodiscard]] bool Decrypt(Cipher cipher, const QByteArray &key, const QByteArray &iv,
                           const QByteArray &data, QByteArray *plain);
QByteArray Encrypt(Cipher cipher, const QByteArray &key, const QByteArray &iv,
                   const QByteArray &data);

// The stream that hides the protected values inside the XML: Salsa20 or ChaCha20, used
// as one keystream across all values in document order.
class InnerStream
{
public:
    enum class Kind { Salsa20 = 2, ChaCha20 = 3 };
    InnerStream(Kind kind, const QByteArray &key);
    ~InnerStream();
    InnerStream(const InnerStream &) = delete;
    InnerStream &operator=(const InnerStream &) = delete;

    // XORs the data with the next bytes of the keystream.
    QByteArray Apply(const QByteArray &data);
    // The same, over the bytes where they lie.
    void ApplyInPlace(char *data, qsizetype size);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

QByteArray RandomBytes(int count);

} // namespace KdbxCrypto
