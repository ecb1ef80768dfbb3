/*
 * Wraps nettle, argon2 and libsodium into the hashes, key derivations, ciphers and random bytes
 * that KDBX databases need. Encrypt and Decrypt keep nothing between calls: each sets up its
 * cipher from the key and IV it is given. InnerStream does keep a position in its keystream, so
 * values must pass through it in the same order and with the same lengths as when they were
 * masked. nettle reads fixed lengths through raw pointers, so callers must supply 32-byte cipher
 * keys and an IV of IvSize bytes.
 */
#include "interop/KdbxCrypto.h"

#include <argon2.h>
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/chacha.h>
#include <nettle/hmac.h>
#include <nettle/memxor.h>
#include <nettle/salsa20.h>
#include <nettle/sha2.h>
#include <nettle/twofish.h>
#include <sodium.h>

#include <algorithm>
#include <array>

namespace KdbxCrypto {

namespace {

const uint8_t *Bytes(const QByteArray &data)
{
    return reinterpret_cast<const uint8_t *>(data.constData());
}

// The non-const data() detaches a shared QByteArray first, so writing through this pointer leaves
// other copies alone.
uint8_t *Bytes(QByteArray &data)
{
    return reinterpret_cast<uint8_t *>(data.data());
}

constexpr int kBlock = 16;

// PKCS#7 padding: 20 bytes get twelve bytes of value 12. A full last block still gets a whole
// block more, 16 bytes becoming 32, so that Unpad always finds a count to read.
QByteArray Padded(const QByteArray &data)
{
    const int pad = kBlock - int(data.size() % kBlock);
    return data + QByteArray(pad, char(pad));
}

bool Unpad(QByteArray *data)
{
    if (data->isEmpty() || data->size() % kBlock != 0)
        return false;
    const int pad = uint8_t(data->back());
    if (pad < 1 || pad > kBlock)
        return false;
    // Each padding byte must repeat the count; a mismatch points to a wrong key or damaged data,
    // and the data is then left as it was.
    for (int index = 1; index <= pad; ++index) {
        if (uint8_t(data->at(data->size() - index)) != pad)
            return false;
    }
    data->chop(pad);
    return true;
}

// XORs with a keystream, so the same call encrypts and decrypts and the size does not change. The
// 96-bit nonce goes with the 32-bit counter of chacha_crypt32; the two calls must stay paired.
QByteArray ChaCha20(const QByteArray &key, const QByteArray &iv, const QByteArray &data)
{
    chacha_ctx context;
    chacha_set_key(&context, Bytes(key));
    chacha_set_nonce96(&context, Bytes(iv));
    QByteArray out(data.size(), Qt::Uninitialized);
    chacha_crypt32(&context, data.size(), Bytes(out), Bytes(data));
    return out;
}

template <typename Context>
QByteArray CbcDecrypt(Context *context, nettle_cipher_func *decrypt, const QByteArray &iv,
                      const QByteArray &data)
{
    // nettle overwrites the vector with the last ciphertext block, so it works on a copy and the
    // caller's IV survives.
    QByteArray vector = iv;
    QByteArray out(data.size(), Qt::Uninitialized);
    cbc_decrypt(context, decrypt, kBlock, Bytes(vector), data.size(), Bytes(out), Bytes(data));
    return out;
}

template <typename Context>
QByteArray CbcEncrypt(Context *context, nettle_cipher_func *encrypt, const QByteArray &iv,
                      const QByteArray &data)
{
    QByteArray vector = iv;
    const QByteArray padded = Padded(data);
    QByteArray out(padded.size(), Qt::Uninitialized);
    cbc_encrypt(context, encrypt, kBlock, Bytes(vector), padded.size(), Bytes(out), Bytes(padded));
    return out;
}

} // namespace

QByteArray Sha256(const QByteArray &data)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, data.size(), Bytes(data));
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    sha256_digest(&context, SHA256_DIGEST_SIZE, Bytes(digest));
    return digest;
}

QByteArray Sha512(const QByteArray &data)
{
    sha512_ctx context;
    sha512_init(&context);
    sha512_update(&context, data.size(), Bytes(data));
    QByteArray digest(SHA512_DIGEST_SIZE, Qt::Uninitialized);
    sha512_digest(&context, SHA512_DIGEST_SIZE, Bytes(digest));
    return digest;
}

QByteArray HmacSha256(const QByteArray &key, const QByteArray &data)
{
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, key.size(), Bytes(key));
    hmac_sha256_update(&context, data.size(), Bytes(data));
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    hmac_sha256_digest(&context, SHA256_DIGEST_SIZE, Bytes(digest));
    return digest;
}

// The seed is the AES key and `key` is the data: a 32-byte key is encrypted in place as two
// independent blocks, `rounds` times over, then hashed. Its size must be a multiple of 16.
QByteArray AesKdf(const QByteArray &key, const QByteArray &seed, quint64 rounds)
{
    aes256_ctx context;
    aes256_set_encrypt_key(&context, Bytes(seed));
    QByteArray block = key;
    for (quint64 round = 0; round < rounds; ++round)
        aes256_encrypt(&context, block.size(), Bytes(block), Bytes(block));
    return Sha256(block);
}

QByteArray Argon2(Argon2Type type, const QByteArray &key, const QByteArray &salt, quint32 memoryKiB,
                  quint32 iterations, quint32 lanes, quint32 version)
{
    QByteArray out(32, Qt::Uninitialized);
    const int result = argon2_hash(iterations, memoryKiB, lanes, key.constData(), key.size(),
                                   salt.constData(), salt.size(), out.data(), out.size(), nullptr,
                                   0, type == Argon2Type::D ? Argon2_d : Argon2_id, version);
    // Empty when argon2 rejects the parameters or cannot get its memory, so callers must test for
    // it before using the key.
    return result == ARGON2_OK ? out : QByteArray();
}

// ChaCha20 takes a 96-bit nonce; the two CBC ciphers take one block.
int IvSize(Cipher cipher)
{
    return cipher == Cipher::ChaCha20 ? 12 : kBlock;
}

bool Decrypt(Cipher cipher, const QByteArray &key, const QByteArray &iv, const QByteArray &data,
             QByteArray *plain)
{
    switch (cipher) {
    case Cipher::ChaCha20:
        *plain = ChaCha20(key, iv, data);
        // A stream cipher has no padding to check: true does not show that the key was right.
        return true;
    case Cipher::Aes256: {
        // cbc_decrypt accepts whole blocks only, so other sizes are refused before it runs.
        if (data.size() % kBlock != 0)
            return false;
        aes256_ctx context;
        aes256_set_decrypt_key(&context, Bytes(key));
        *plain = CbcDecrypt(&context, reinterpret_cast<nettle_cipher_func *>(aes256_decrypt), iv,
                            data);
        // When this gives false, `plain` already holds the decrypted bytes with their bad padding
        // and must not be used.
        return Unpad(plain);
    }
    case Cipher::Twofish: {
        if (data.size() % kBlock != 0)
            return false;
        twofish_ctx context;
        twofish256_set_key(&context, Bytes(key));
        *plain = CbcDecrypt(&context, reinterpret_cast<nettle_cipher_func *>(twofish_decrypt), iv,
                            data);
        return Unpad(plain);
    }
    }
    return false;
}

QByteArray Encrypt(Cipher cipher, const QByteArray &key, const QByteArray &iv,
                   const QByteArray &data)
{
    switch (cipher) {
    case Cipher::ChaCha20:
        return ChaCha20(key, iv, data);
    case Cipher::Aes256: {
        aes256_ctx context;
        aes256_set_encrypt_key(&context, Bytes(key));
        return CbcEncrypt(&context, reinterpret_cast<nettle_cipher_func *>(aes256_encrypt), iv,
                          data);
    }
    case Cipher::Twofish: {
        twofish_ctx context;
        twofish256_set_key(&context, Bytes(key));
        return CbcEncrypt(&context, reinterpret_cast<nettle_cipher_func *>(twofish_encrypt), iv,
                          data);
    }
    }
    return {};
}

// Holds the cipher and a buffer of keystream whose unused rest carries over from one value to the
// next.
struct InnerStream::State
{
    // Made many blocks at a time: a database reveals tens of thousands of short values.
    static constexpr qsizetype kKeystreamSize = 64 * 64;

    Kind kind;
    salsa20_ctx salsa;
    chacha_ctx chacha;
    std::array<uint8_t, kKeystreamSize> keystream;
    // Starting out as used up makes the first ApplyInPlace fill the buffer.
    qsizetype used = kKeystreamSize; // the keystream bytes already applied

    void MakeKeystream()
    {
        // Encrypting zeros yields the bare keystream. The cipher's own block counter moves on with
        // each call, so the next fill continues the stream; the buffer must stay a multiple of 64
        // bytes, or the rest of a block would be lost.
        keystream.fill(0);
        if (kind == Kind::Salsa20)
            salsa20_crypt(&salsa, kKeystreamSize, keystream.data(), keystream.data());
        else
            chacha_crypt32(&chacha, kKeystreamSize, keystream.data(), keystream.data());
        used = 0;
    }
};

InnerStream::InnerStream(Kind kind, const QByteArray &key)
    : m_state(std::make_unique<State>())
{
    m_state->kind = kind;
    if (kind == Kind::Salsa20) {
        // The nonce is fixed by the KDBX format; with another one, existing databases' values
        // would not unmask.
        static const QByteArray kNonce = QByteArray::fromHex("e830094b97205d2a");
        const QByteArray hashed = Sha256(key);
        salsa20_256_set_key(&m_state->salsa, Bytes(hashed));
        salsa20_set_nonce(&m_state->salsa, Bytes(kNonce));
        return;
    }
    const QByteArray hashed = Sha512(key);
    chacha_set_key(&m_state->chacha, Bytes(hashed));
    // SHA-512 gives 64 bytes: the first 32 are the key, the next 12 the nonce, and the last 20 go
    // unused.
    chacha_set_nonce96(&m_state->chacha, Bytes(hashed) + 32);
}

InnerStream::~InnerStream()
{
    // sodium_memzero is not optimised away, as a plain fill just before the memory is freed could
    // be.
    sodium_memzero(m_state->keystream.data(), m_state->keystream.size());
}

QByteArray InnerStream::Apply(const QByteArray &data)
{
    QByteArray out = data;
    ApplyInPlace(out.data(), out.size());
    return out;
}

void InnerStream::ApplyInPlace(char *data, qsizetype size)
{
    State &state = *m_state;
    for (qsizetype done = 0; done < size;) {
        if (state.used == State::kKeystreamSize)
            state.MakeKeystream();
        // Takes no more than the buffer has left: with 4000 of 4096 bytes used, a 200-byte value
        // takes 96, then 104 from a fresh buffer.
        const qsizetype step = std::min(size - done, State::kKeystreamSize - state.used);
        memxor(data + done, state.keystream.data() + state.used, size_t(step));
        state.used += step;
        done += step;
    }
}

QByteArray RandomBytes(int count)
{
    // The static runs sodium_init once, even with several threads calling, and ahead of the first
    // randombytes_buf.
    static const bool started = sodium_init() >= 0;
    Q_UNUSED(started);
    QByteArray bytes(count, Qt::Uninitialized);
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

} // namespace KdbxCrypto
