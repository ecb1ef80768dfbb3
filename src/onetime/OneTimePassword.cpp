#include "onetime/OneTimePassword.h"

#include "security/SecretMemory.h"

#include <nettle/hmac.h>

#include <array>

namespace {

// The largest digest of the three hashes, SHA-512's.
using Digest = std::array<quint8, SHA512_DIGEST_SIZE>;

struct MessageBytes
{
    std::array<quint8, 8> bytes{};
};

// The number of the time step, as eight bytes with the most significant first.
MessageBytes CounterBytes(quint64 counter)
{
    MessageBytes message;
    for (int index = 7; index >= 0; --index) {
        message.bytes[std::size_t(index)] = quint8(counter & 0xff);
        counter >>= 8;
    }
    return message;
}

template <typename Context, typename SetKey, typename Update, typename Finish>
int Mac(const QByteArray &key, const MessageBytes &message, Digest &digest, std::size_t size,
        SetKey setKey, Update update, Finish finish)
{
    Context context;
    setKey(&context, std::size_t(key.size()), reinterpret_cast<const quint8 *>(key.constData()));
    update(&context, message.bytes.size(), message.bytes.data());
    finish(&context, size, digest.data());
    WipeMemory(&context, sizeof context);
    return int(size);
}

// The HMAC of the counter under the secret; gives the digest's length.
int MacOf(OtpAlgorithm algorithm, const QByteArray &key, const MessageBytes &message,
          Digest &digest)
{
    switch (algorithm) {
    case OtpAlgorithm::Sha256:
        return Mac<hmac_sha256_ctx>(key, message, digest, SHA256_DIGEST_SIZE, hmac_sha256_set_key,
                                    hmac_sha256_update, hmac_sha256_digest);
    case OtpAlgorithm::Sha512:
        return Mac<hmac_sha512_ctx>(key, message, digest, SHA512_DIGEST_SIZE, hmac_sha512_set_key,
                                    hmac_sha512_update, hmac_sha512_digest);
    case OtpAlgorithm::Sha1:
        break;
    }
    return Mac<hmac_sha1_ctx>(key, message, digest, SHA1_DIGEST_SIZE, hmac_sha1_set_key,
                              hmac_sha1_update, hmac_sha1_digest);
}

// Four bytes of the digest from the place its last byte's low bits name, the top bit left
// out, so the number is the same on every machine whatever its sign rules.
quint32 TruncatedNumber(const Digest &digest, int length)
{
    const std::size_t offset = digest[std::size_t(length - 1)] & 0x0f;
    return (quint32(digest[offset] & 0x7f) << 24) | (quint32(digest[offset + 1]) << 16)
           | (quint32(digest[offset + 2]) << 8) | quint32(digest[offset + 3]);
}

quint64 PowerOfTen(int exponent)
{
    quint64 power = 1;
    for (int step = 0; step < exponent; ++step)
        power *= 10;
    return power;
}

} // namespace

OneTimePassword::~OneTimePassword()
{
    WipeBytes(m_secret);
}

void OneTimePassword::SetSecret(const QByteArray &secret)
{
    WipeBytes(m_secret);
    m_secret = secret;
}

QString OneTimePassword::Code(qint64 unixSeconds) const
{
    const quint64 counter = quint64(qMax<qint64>(unixSeconds, 0)) / quint64(m_period);
    Digest digest{};
    const int length = MacOf(m_algorithm, m_secret, CounterBytes(counter), digest);
    const quint64 number = TruncatedNumber(digest, length) % PowerOfTen(m_digits);
    WipeMemory(digest.data(), digest.size());
    return QStringLiteral("%1").arg(number, m_digits, 10, QLatin1Char('0'));
}

int OneTimePassword::SecondsLeft(qint64 unixSeconds) const
{
    return m_period - int(quint64(qMax<qint64>(unixSeconds, 0)) % quint64(m_period));
}
