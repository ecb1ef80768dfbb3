/*
 * Wraps libsodium for key derivation, authenticated encryption, random bytes and wiping. The calls
 * that derive, encrypt, decrypt or draw random bytes go through Available() first, so the library
 * is started on first use and callers need no setup of their own. Sizes are checked before the raw
 * pointers reach the library, and failure is reported as false, nullopt or empty bytes. Seal and
 * Open are copying forms built on the in-place pair.
 */
#include "storage/StrongCrypto.h"

#include <sodium.h>

namespace StrongCrypto {

namespace {

const unsigned char *Bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

} // namespace

// sodium_init gives 0 on the first start and 1 if already started, so both count as success. The
// static keeps the answer, and a failed start is not tried again.
bool Available()
{
    // sodium_init is safe to call more than once; the first call picks the fastest code and
    // opens the random source.
    static const bool started = sodium_init() >= 0;
    return started;
}

bool DeriveArgon2id(QByteArrayView password, QByteArrayView salt, quint32 passes, quint32 memoryKiB,
                    unsigned char *output, qsizetype outputSize)
{
    if (!Available() || salt.size() != crypto_pwhash_SALTBYTES || outputSize < 0)
        return false;
    // crypto_pwhash takes the memory in bytes and works in whole KiB.
    const size_t memoryBytes = size_t(memoryKiB) * 1024u;
    // For example, 65536 KiB becomes 67108864 bytes. A nonzero result covers both rejected
    // parameters and memory that could not be had.
    return crypto_pwhash(output, static_cast<unsigned long long>(outputSize), password.data(),
                         static_cast<unsigned long long>(password.size()), Bytes(salt), passes,
                         memoryBytes, crypto_pwhash_ALG_ARGON2ID13)
           == 0;
}

// The same key and nonce must never seal two different messages; the caller has to supply a fresh
// nonce.
bool SealInPlace(char *data, qsizetype messageSize, QByteArrayView additionalData,
                 QByteArrayView nonce, const unsigned char *key)
{
    if (!Available() || nonce.size() != kNonceSize || messageSize < 0)
        return false;
    auto *bytes = reinterpret_cast<unsigned char *>(data);
    unsigned long long written = 0;
    // Input and output are the same pointer, which libsodium allows here. The written count is not
    // passed on, since it is always messageSize + kTagSize.
    return crypto_aead_xchacha20poly1305_ietf_encrypt(
               bytes, &written, bytes, static_cast<unsigned long long>(messageSize),
               Bytes(additionalData), static_cast<unsigned long long>(additionalData.size()),
               nullptr, Bytes(nonce), key)
           == 0;
}

bool OpenInPlace(char *data, qsizetype cipherSize, QByteArrayView additionalData,
                 QByteArrayView nonce, const unsigned char *key)
{
    // A cipherSize of exactly kTagSize is valid and stands for an empty message.
    if (!Available() || nonce.size() != kNonceSize || cipherSize < kTagSize)
        return false;
    auto *bytes = reinterpret_cast<unsigned char *>(data);
    unsigned long long read = 0;
    return crypto_aead_xchacha20poly1305_ietf_decrypt(
               bytes, &read, nullptr, bytes, static_cast<unsigned long long>(cipherSize),
               Bytes(additionalData), static_cast<unsigned long long>(additionalData.size()),
               Bytes(nonce), key)
           == 0;
}

QByteArray Seal(QByteArrayView message, QByteArrayView additionalData, QByteArrayView nonce,
                const unsigned char *key)
{
    // The extra kTagSize bytes are the room SealInPlace needs behind the message.
    QByteArray buffer(message.size() + kTagSize, Qt::Uninitialized);
    std::copy(message.begin(), message.end(), buffer.begin());
    if (!SealInPlace(buffer.data(), message.size(), additionalData, nonce, key))
        return {};
    return buffer;
}

std::optional<QByteArray> Open(QByteArrayView cipher, QByteArrayView additionalData,
                               QByteArrayView nonce, const unsigned char *key)
{
    QByteArray buffer = cipher.toByteArray();
    if (!OpenInPlace(buffer.data(), buffer.size(), additionalData, nonce, key))
        return std::nullopt;
    // The size cannot go negative, as OpenInPlace has already refused anything shorter than a tag.
    buffer.truncate(buffer.size() - kTagSize);
    return buffer;
}

QByteArray RandomBytes(qsizetype count)
{
    // The library must be started before random bytes are drawn. Callers have to compare the size
    // they get, as Seal in the codec does, because failure is only an empty array.
    if (!Available() || count < 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return bytes;
}

void Wipe(void *data, qsizetype size)
{
    // Skips empty ranges, whose pointer may be null, and keeps a negative size from turning into a
    // huge size_t.
    if (size > 0)
        sodium_memzero(data, size_t(size));
}

void Wipe(QByteArray &bytes)
{
    // A shared buffer is still another holder's; detaching would only wipe a new copy.
    if (bytes.isDetached())
        Wipe(bytes.data(), bytes.size());
    // Runs in both cases, so the caller's array ends up empty even when a shared buffer was left
    // as it was.
    bytes.clear();
}

} // namespace StrongCrypto
