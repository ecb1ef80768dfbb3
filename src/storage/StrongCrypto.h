#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// The primitives of the strong safe format, each a thin wrapper over libsodium; nothing here
// is implemented by hand.
namespace StrongCrypto {

inline constexpr qsizetype kKeySize = 32;   // XChaCha20-Poly1305 key
inline constexpr qsizetype kNonceSize = 24; // XChaCha20-Poly1305 nonce
inline constexpr qsizetype kTagSize = 16;   // Poly1305 tag after the ciphertext

// Whether libsodium could be started; every function below fails when it could not.
bool Available();

// Argon2id version 1.3 with one lane (libsodium's crypto_pwhash), `output.size()` bytes into
// `output`. False when the parameters are outside what Argon2id takes or memory is short.
bool DeriveArgon2id(QByteArrayView password, QByteArrayView salt, quint32 passes, quint32 memoryKiB,
                    unsigned char *output, qsizetype outputSize);

// XChaCha20-Poly1305 (IETF) in place: the `messageSize` bytes at `data` become their
// ciphertext followed by the 16-byte tag, so `data` must have room for both.
bool SealInPlace(char *data, qsizetype messageSize, QByteArrayView additionalData,
                 QByteArrayView nonce, const unsigned char *key);
// The reverse: the `cipherSize` bytes at `data` (ciphertext and tag) become the message,
// `cipherSize - kTagSize` bytes; false when the tag does not verify, and then nothing of
// the buffer may be used.
bool OpenInPlace(char *data, qsizetype cipherSize, QByteArrayView additionalData,
                 QByteArrayView nonce, const unsigned char *key);

// The same on copies.
QByteArray Seal(QByteArrayView message, QByteArrayView additionalData, QByteArrayView nonce,
                const unsigned char *key);
std::optional<QByteArray> Open(QByteArrayView cipher, QByteArrayView additionalData,
                               QByteArrayView nonce, const unsigned char *key);

// Bytes from the system's secure random source; none when it cannot be opened.
QByteArray RandomBytes(qsizetype count);
// Overwrites memory in a way the compiler cannot leave out.
void Wipe(void *data, qsizetype size);
void Wipe(QByteArray &bytes);

} // namespace StrongCrypto
