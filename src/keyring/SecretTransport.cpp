/*
 * Agrees on a key with a client and encrypts the secrets that pass between them. Open settles the
 * mode: plain leaves the key empty, while the exchange checks the client's public number, raises
 * it to the keyring's exponent and hashes the result into an AES key, keeping the keyring's own
 * public number as the output. Encrypt and Decrypt only read that key, and an empty one makes them
 * hand the bytes through as they came.
 */
#include "keyring/SecretTransport.h"

#include <gmp.h>
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/hkdf.h>
#include <nettle/hmac.h>
#include <sodium.h>

namespace {

// The 1024-bit MODP group of RFC 2409 (its second Oakley group), generator 2.
constexpr const char *kPrimeHex = "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD1"
                                  "29024E088A67CC74020BBEA63B139B22514A08798E3404DD"
                                  "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245"
                                  "E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
                                  "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381"
                                  "FFFFFFFFFFFFFFFF";
constexpr int kGroupBytes = 128;
constexpr int kKeyBytes = 16;
constexpr int kBlockBytes = AES_BLOCK_SIZE;

// A number as big-endian bytes, zeros in front up to the group's length.
QByteArray GroupBytes(const mpz_t number)
{
    QByteArray bytes(kGroupBytes, '\0');
    size_t count = 0;
    // mpz_export writes no leading zeros and reports how many bytes it wrote, so the number goes
    // to a scratch buffer first and is then copied to the right end: 127 bytes land at offset 1,
    // behind one zero. Without the fixed length, DeriveKey would hash different bytes for such a
    // number.
    QByteArray raw((mpz_sizeinbase(number, 2) + 7) / 8 + 1, '\0');
    mpz_export(raw.data(), &count, 1, 1, 1, 0, number);
    if (count > size_t(kGroupBytes))
        return {};
    memcpy(bytes.data() + kGroupBytes - count, raw.constData(), count);
    sodium_memzero(raw.data(), size_t(raw.size()));
    return bytes;
}

// Frees the GMP numbers on early returns too. Copying is barred because two copies would clear the
// same memory twice.
struct Numbers
{
    mpz_t prime, generator, secret, mine, theirs, shared;
    Numbers() { mpz_inits(prime, generator, secret, mine, theirs, shared, nullptr); }
    ~Numbers() { mpz_clears(prime, generator, secret, mine, theirs, shared, nullptr); }
    Numbers(const Numbers &) = delete;
    Numbers &operator=(const Numbers &) = delete;
};

// HKDF in its two steps, with one HMAC context keyed twice: by the salt to extract prk from the
// shared number, then by prk to expand it, without extra info, into the 16-byte key.
QByteArray DeriveKey(const QByteArray &sharedBytes)
{
    hmac_sha256_ctx context;
    const uint8_t salt[SHA256_DIGEST_SIZE] = {};
    uint8_t prk[SHA256_DIGEST_SIZE];
    hmac_sha256_set_key(&context, sizeof salt, salt);
    hkdf_extract(&context, (nettle_hash_update_func *)hmac_sha256_update,
                 (nettle_hash_digest_func *)hmac_sha256_digest, SHA256_DIGEST_SIZE,
                 size_t(sharedBytes.size()), reinterpret_cast<const uint8_t *>(sharedBytes.data()),
                 prk);
    hmac_sha256_set_key(&context, sizeof prk, prk);
    QByteArray key(kKeyBytes, '\0');
    hkdf_expand(&context, (nettle_hash_update_func *)hmac_sha256_update,
                (nettle_hash_digest_func *)hmac_sha256_digest, SHA256_DIGEST_SIZE, 0, nullptr,
                kKeyBytes, reinterpret_cast<uint8_t *>(key.data()));
    sodium_memzero(prk, sizeof prk);
    sodium_memzero(&context, sizeof context);
    return key;
}

} // namespace

std::optional<SecretTransport> SecretTransport::Open(const QString &algorithm,
                                                     const QByteArray &input)
{
    QByteArray random(kGroupBytes, '\0');
    randombytes_buf(random.data(), size_t(random.size()));
    std::optional<SecretTransport> transport = Open(algorithm, input, random);
    sodium_memzero(random.data(), size_t(random.size()));
    return transport;
}

std::optional<SecretTransport>
SecretTransport::Open(const QString &algorithm, const QByteArray &input, const QByteArray &exponent)
{
    SecretTransport transport;
    if (algorithm == kPlain)
        return transport;
    // Fewer than 128 bytes are accepted, since a big-endian number means the same without its
    // leading zeros.
    if (algorithm != kDiffieHellman || input.isEmpty() || input.size() > kGroupBytes)
        return std::nullopt;
    Numbers n;
    mpz_set_str(n.prime, kPrimeHex, 16);
    mpz_set_ui(n.generator, 2);
    mpz_import(n.secret, size_t(exponent.size()), 1, 1, 1, 0, exponent.constData());
    mpz_import(n.theirs, size_t(input.size()), 1, 1, 1, 0, input.constData());
    // A key of 0, 1 or p-1 and above would give a shared number anyone can guess.
    mpz_sub_ui(n.shared, n.prime, 1);
    // n.shared only lends its space for p-1 here; the exponentiation below overwrites it. Accepted
    // keys run from 2 to p-2.
    if (mpz_cmp_ui(n.theirs, 1) <= 0 || mpz_cmp(n.theirs, n.shared) >= 0)
        return std::nullopt;
    // mpz_powm_sec needs an odd modulus and an exponent above zero, so a caller that gives its own
    // exponent must not pass an empty or zero one.
    mpz_powm_sec(n.mine, n.generator, n.secret, n.prime);
    mpz_powm_sec(n.shared, n.theirs, n.secret, n.prime);
    transport.m_output = GroupBytes(n.mine);
    QByteArray sharedBytes = GroupBytes(n.shared);
    transport.m_key = DeriveKey(sharedBytes);
    sodium_memzero(sharedBytes.data(), size_t(sharedBytes.size()));
    mpz_set_ui(n.secret, 0);
    mpz_set_ui(n.shared, 0);
    return transport;
}

QByteArray SecretTransport::Encrypt(const QByteArray &secret, QByteArray *parameters) const
{
    parameters->clear();
    if (!IsEncrypted())
        return secret;
    QByteArray iv(kBlockBytes, '\0');
    randombytes_buf(iv.data(), size_t(iv.size()));
    // PKCS#7 padding of 1 to 16 bytes, each holding the count: a 20-byte secret gets twelve bytes
    // of value 12, a 32-byte one a whole block of 16s. The full block is needed because Decrypt
    // takes the count from the last byte.
    const int padding = kBlockBytes - int(secret.size() % kBlockBytes);
    QByteArray text = secret + QByteArray(padding, char(padding));
    aes128_ctx context;
    aes128_set_encrypt_key(&context, reinterpret_cast<const uint8_t *>(m_key.constData()));
    // cbc_encrypt overwrites the IV it is given, so it works on a copy and the client gets the
    // original.
    QByteArray chain = iv;
    cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func *>(aes128_encrypt), kBlockBytes,
                reinterpret_cast<uint8_t *>(chain.data()), size_t(text.size()),
                reinterpret_cast<uint8_t *>(text.data()),
                reinterpret_cast<const uint8_t *>(text.constData()));
    sodium_memzero(&context, sizeof context);
    *parameters = iv;
    return text;
}

std::optional<QByteArray> SecretTransport::Decrypt(const QByteArray &parameters,
                                                   const QByteArray &value) const
{
    if (!IsEncrypted())
        return value;
    if (parameters.size() != kBlockBytes || value.isEmpty() || value.size() % kBlockBytes != 0)
        return std::nullopt;
    QByteArray text = value;
    QByteArray chain = parameters;
    aes128_ctx context;
    aes128_set_decrypt_key(&context, reinterpret_cast<const uint8_t *>(m_key.constData()));
    cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func *>(aes128_decrypt), kBlockBytes,
                reinterpret_cast<uint8_t *>(chain.data()), size_t(text.size()),
                reinterpret_cast<uint8_t *>(text.data()),
                reinterpret_cast<const uint8_t *>(value.constData()));
    sodium_memzero(&context, sizeof context);
    const int padding = static_cast<unsigned char>(text.back());
    if (padding < 1 || padding > kBlockBytes)
        return std::nullopt;
    // The text holds at least one block and the count is at most 16, so the start index cannot
    // fall below zero.
    for (int i = text.size() - padding; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) != padding)
            return std::nullopt;
    text.chop(padding);
    return text;
}
