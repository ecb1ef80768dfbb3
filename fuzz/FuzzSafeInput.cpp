#include "FuzzSafeInput.h"

#include "storage/SafeCodec.h"

#include <QtEndian>

namespace {

constexpr qsizetype kHeaderSize = 4;
constexpr qsizetype kLengthSize = 4;
constexpr qsizetype kBlockSize = 8;

// A position in [0, size) for the input's `where`.
qsizetype Position(quint8 where, qsizetype size)
{
    return size <= 0 ? 0 : qsizetype(where) * size / 256;
}

// A signed change of the length field; none would leave it right, so zero claims the most.
void DamageLength(QByteArray &payload, quint8 amount)
{
    const quint32 length = qFromLittleEndian<quint32>(payload.constData());
    const auto change = static_cast<qint8>(amount);
    const quint32 damaged = change == 0 ? 0xFFFFFFFFu : length + quint32(qint32(change));
    qToLittleEndian<quint32>(damaged, payload.data());
}

// Flips the bits of `amount` in one byte of the stream; with no bits, cuts the stream there.
void DamageStream(QByteArray &payload, quint8 amount, quint8 where)
{
    const qsizetype at = kLengthSize + Position(where, payload.size() - kLengthSize);
    if (amount == 0)
        payload.truncate(at);
    else if (at < payload.size())
        payload[at] = char(payload.at(at) ^ char(amount));
}

// The bytes that fill the last block in place of right PKCS #5 padding: all of one
// wrong-or-right count from 0 to 15, or the right count with one byte changed.
QByteArray WrongPadding(qsizetype count, quint8 amount, quint8 where)
{
    if (amount < 128)
        return QByteArray(count, char(amount % 16));
    QByteArray padding(count, char(count));
    padding[Position(where, count)] = char(count ^ ((amount & 0x7) | 1));
    return padding;
}

} // namespace

FuzzSafeInput ReadFuzzSafeInput(const uint8_t *data, size_t size)
{
    FuzzSafeInput input;
    if (size < size_t(kHeaderSize))
        return input;
    const QList<CodePage> pages = SupportedCodePages();
    input.codePage = pages.at(data[0] % pages.size());
    input.damage = static_cast<FuzzDamage>(data[1] % 4);
    input.amount = data[2];
    input.where = data[3];
    input.textBytes = QByteArray(reinterpret_cast<const char *>(data + kHeaderSize),
                                 qsizetype(size) - kHeaderSize);
    return input;
}

QByteArray FuzzPayload(const FuzzSafeInput &input)
{
    QByteArray payload = SafeCodec::PackBytes(input.textBytes);
    if (input.damage == FuzzDamage::Length)
        DamageLength(payload, input.amount);
    else if (input.damage == FuzzDamage::Stream)
        DamageStream(payload, input.amount, input.where);
    return payload;
}

QByteArray FuzzCipher(const FuzzSafeInput &input, const QByteArray &payload)
{
    if (input.damage != FuzzDamage::Padding)
        return SafeCodec::Encrypt(payload, kFuzzPassword);
    // CBC makes each block from the ones before it only: the payload with chosen bytes to
    // the end of its last block is encrypted, and the block of right padding the cipher
    // adds after them is dropped.
    const qsizetype count = kBlockSize - payload.size() % kBlockSize;
    QByteArray cipher = SafeCodec::Encrypt(payload + WrongPadding(count, input.amount, input.where),
                                           kFuzzPassword);
    cipher.chop(kBlockSize);
    return cipher;
}

QByteArray StoredTextBytes(const FuzzSafeInput &input)
{
    const qsizetype zero = input.textBytes.indexOf('\0');
    return zero < 0 ? input.textBytes : input.textBytes.left(zero);
}
