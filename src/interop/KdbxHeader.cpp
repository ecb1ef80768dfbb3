/*
 * Turns the unencrypted front part of a KDBX file into a KdbxHeader and back. Read walks the
 * fields one after another and hands them to ReadField, which stores the bytes or passes them to
 * ReadCipher or ReadKdfParameters; checks that need more than one field wait until the walk is
 * over. Write4 builds the version 4 layout, with the key derivation packed as a variant map by
 * Argon2Parameters. KdbxKdf::Derive runs the derivation the header settled on and relies on the
 * limits applied while reading.
 */
#include "interop/KdbxHeader.h"

#include "interop/ByteReader.h"

#include <QMap>
#include <QVariant>

namespace {

const QByteArray kSignature = QByteArray::fromHex("03d9a29a67fb4bb5");
const QByteArray kAesCipher = QByteArray::fromHex("31c1f2e6bf714350be5805216afc5aff");
const QByteArray kChaChaCipher = QByteArray::fromHex("d6038a2b8b6f4cb5a524339a31dbb59a");
const QByteArray kTwofishCipher = QByteArray::fromHex("ad68f29f576f4bb9a36ad47af965346c");
const QByteArray kAesKdf = QByteArray::fromHex("c9d9f39a628a4460bf740d08c18a4fea");
// A second id for AES-KDF; ReadKdfParameters treats it exactly like the first.
const QByteArray kAesKdfOther = QByteArray::fromHex("7c02bb8279a74ac0927d114a00648238");
const QByteArray kArgon2d = QByteArray::fromHex("ef636ddf8c29444b91f7a9a403e30a0c");
const QByteArray kArgon2id = QByteArray::fromHex("9e298b1956db4773b23dfc3ec6f0a1e6");

// The most memory an Argon2 derivation may ask of this machine.
constexpr quint64 kMostArgon2Bytes = quint64(4) * 1024 * 1024 * 1024;
// The most rounds an AES key derivation may ask for: several minutes of work on a fast
// machine, far above what KeePass or KeePassXC choose for a second or two.
constexpr quint64 kMostAesRounds = 2'000'000'000;

// Unscoped with one-byte values, so the names serve both as case labels in ReadField and as the id
// byte AppendField writes.
enum Field : quint8 {
    EndOfHeader = 0,
    CipherId = 2,
    CompressionFlags = 3,
    MasterSeed = 4,
    TransformSeed = 5,
    TransformRounds = 6,
    EncryptionIv = 7,
    ProtectedStreamKey = 8,
    StreamStartBytes = 9,
    InnerRandomStreamId = 10,
    KdfParameters = 11,
};

enum VariantType : quint8 {
    End = 0,
    UInt32 = 0x04,
    UInt64 = 0x05,
    Bool = 0x08,
    Int32 = 0x0C,
    Int64 = 0x0D,
    String = 0x18,
    Bytes = 0x42,
};

// The entries of a KDF parameter map, by name; false when the map is not well-formed.
bool ReadVariantMap(const QByteArray &bytes, QMap<QByteArray, QByteArray> *map)
{
    ByteReader reader(bytes);
    const quint16 version = reader.Read<quint16>();
    // The high byte is the format's major version and must be 1; the low byte may differ. So
    // 0x0100 and 0x0101 pass, while 0x0200 is refused.
    if ((version & 0xff00) != 0x0100)
        return false;
    while (reader.Ok()) {
        const quint8 type = reader.Read<quint8>();
        // Ok() is asked once more here, so that a zero coming from a failed read is not taken for
        // the end mark. Running out of bytes before the mark makes the map malformed.
        if (type == VariantType::End)
            return reader.Ok();
        const QByteArray name = reader.Take(reader.Read<qint32>());
        const QByteArray value = reader.Take(reader.Read<qint32>());
        // The type byte is dropped: Number later tells the width of an integer from the size of
        // its value. Of two entries with the same name the later one stays.
        map->insert(name, value);
    }
    return false;
}

// Reads a 4 or 8 byte little-endian integer, so 0a 00 00 00 gives 10. Any other size gives 0, and
// so does an entry missing from the map, whose value is empty.
quint64 Number(const QByteArray &value)
{
    if (value.size() == 4)
        return qFromLittleEndian<quint32>(value.constData());
    if (value.size() == 8)
        return qFromLittleEndian<quint64>(value.constData());
    return 0;
}

KdbxError ReadKdfParameters(const QByteArray &bytes, KdbxKdf *kdf)
{
    QMap<QByteArray, QByteArray> map;
    if (!ReadVariantMap(bytes, &map))
        return KdbxError::Damaged;
    const QByteArray uuid = map.value("$UUID");
    // Both kinds of derivation keep their seed under this name. AES-KDF's length is checked here,
    // Argon2's minimum at the end of KdbxHeader::Read.
    kdf->seed = map.value("S");
    if (uuid == kAesKdf || uuid == kAesKdfOther) {
        kdf->kind = KdbxKdf::Kind::Aes;
        kdf->rounds = Number(map.value("R"));
        if (kdf->seed.size() != 32)
            return KdbxError::Damaged;
        return kdf->rounds > kMostAesRounds ? KdbxError::KdfTooCostly : KdbxError::None;
    }
    if (uuid != kArgon2d && uuid != kArgon2id)
        return KdbxError::UnsupportedKdf;
    kdf->kind = uuid == kArgon2d ? KdbxKdf::Kind::Argon2d : KdbxKdf::Kind::Argon2id;
    kdf->memoryBytes = Number(map.value("M"));
    kdf->iterations = Number(map.value("I"));
    kdf->lanes = quint32(Number(map.value("P")));
    kdf->version = quint32(Number(map.value("V")));
    // These entries would be further inputs to the derivation, and KdbxKdf has no place for them.
    // Going on without them would derive a different key and look like a wrong password.
    if (map.contains("K") || map.contains("A"))
        return KdbxError::UnsupportedKdf;
    // Both bounds also keep the casts in Derive lossless: 4 GiB is 4194304 KiB, and the iterations
    // must fit 32 bits. Exactly 4 GiB is still accepted.
    if (kdf->memoryBytes > kMostArgon2Bytes || kdf->iterations > 0xffffffffu)
        return KdbxError::KdfTooCostly;
    return KdbxError::None;
}

KdbxError ReadCipher(const QByteArray &uuid, KdbxCrypto::Cipher *cipher)
{
    if (uuid == kAesCipher)
        *cipher = KdbxCrypto::Cipher::Aes256;
    else if (uuid == kChaChaCipher)
        *cipher = KdbxCrypto::Cipher::ChaCha20;
    else if (uuid == kTwofishCipher)
        *cipher = KdbxCrypto::Cipher::Twofish;
    else
        return KdbxError::UnsupportedCipher;
    return KdbxError::None;
}

// Stores one field, checking what can be judged from that field alone. A repeated field overwrites
// the earlier one.
KdbxError ReadField(quint8 id, const QByteArray &data, KdbxHeader *header)
{
    switch (id) {
    case CipherId:
        return ReadCipher(data, &header->cipher);
    case CompressionFlags:
        header->gzip = Number(data) == 1;
        return Number(data) > 1 ? KdbxError::Damaged : KdbxError::None;
    case MasterSeed:
        header->masterSeed = data;
        return data.size() == 32 ? KdbxError::None : KdbxError::Damaged;
    case TransformSeed:
        // Version 3 files have no KDF parameter map, so this field is what switches the kind away
        // from its Argon2id default.
        header->kdf.kind = KdbxKdf::Kind::Aes;
        header->kdf.seed = data;
        return data.size() == 32 ? KdbxError::None : KdbxError::Damaged;
    case TransformRounds:
        header->kdf.rounds = Number(data);
        return header->kdf.rounds > kMostAesRounds ? KdbxError::KdfTooCostly : KdbxError::None;
    case EncryptionIv:
        // The right length depends on the cipher, whose field may come later, so Read compares the
        // two after the last field.
        header->iv = data;
        return KdbxError::None;
    case ProtectedStreamKey:
        header->protectedStreamKey = data;
        return KdbxError::None;
    case StreamStartBytes:
        header->streamStartBytes = data;
        return KdbxError::None;
    case InnerRandomStreamId:
        header->innerStreamId = quint32(Number(data));
        return KdbxError::None;
    case KdfParameters:
        return ReadKdfParameters(data, &header->kdf);
    // Unknown ids are skipped; Read has already moved past their data.
    default:
        return KdbxError::None;
    }
}

// Uses the version 4 layout with its 32-bit size: a 32-byte seed takes 1 + 4 + 32 = 37 bytes.
void AppendField(QByteArray *bytes, quint8 id, const QByteArray &data)
{
    AppendLittleEndian<quint8>(bytes, id);
    AppendLittleEndian<quint32>(bytes, quint32(data.size()));
    bytes->append(data);
}

// Mirrors the order ReadVariantMap reads: type, name length, name, value length, value. The entry
// "S" with a 32-byte seed takes 1 + 4 + 1 + 4 + 32 = 42 bytes.
void AppendVariant(QByteArray *bytes, quint8 type, const QByteArray &name, const QByteArray &value)
{
    AppendLittleEndian<quint8>(bytes, type);
    AppendLittleEndian<qint32>(bytes, qint32(name.size()));
    bytes->append(name);
    AppendLittleEndian<qint32>(bytes, qint32(value.size()));
    bytes->append(value);
}

// The type named at the call decides how many bytes come out: LittleEndian<quint16>(0x0100) gives
// 00 01. The width has to agree with the VariantType written beside it.
template <typename Number> QByteArray LittleEndian(Number number)
{
    QByteArray bytes;
    AppendLittleEndian(&bytes, number);
    return bytes;
}

// Expects an Argon2 kind in `kdf`. The names and widths match what ReadKdfParameters looks up, and
// the closing End byte is what makes ReadVariantMap accept the map.
QByteArray Argon2Parameters(const KdbxKdf &kdf)
{
    QByteArray bytes = LittleEndian<quint16>(0x0100);
    AppendVariant(&bytes, VariantType::Bytes, "$UUID",
                  kdf.kind == KdbxKdf::Kind::Argon2d ? kArgon2d : kArgon2id);
    AppendVariant(&bytes, VariantType::Bytes, "S", kdf.seed);
    AppendVariant(&bytes, VariantType::UInt32, "P", LittleEndian<quint32>(kdf.lanes));
    AppendVariant(&bytes, VariantType::UInt64, "M", LittleEndian<quint64>(kdf.memoryBytes));
    AppendVariant(&bytes, VariantType::UInt64, "I", LittleEndian<quint64>(kdf.iterations));
    AppendVariant(&bytes, VariantType::UInt32, "V", LittleEndian<quint32>(kdf.version));
    AppendLittleEndian<quint8>(&bytes, VariantType::End);
    return bytes;
}

// The inverse of ReadCipher; a new Cipher value needs a case in both, or its id is written empty
// here.
QByteArray CipherUuid(KdbxCrypto::Cipher cipher)
{
    switch (cipher) {
    case KdbxCrypto::Cipher::Aes256:
        return kAesCipher;
    case KdbxCrypto::Cipher::Twofish:
        return kTwofishCipher;
    case KdbxCrypto::Cipher::ChaCha20:
        return kChaChaCipher;
    }
    return {};
}

} // namespace

QByteArray KdbxKdf::Derive(const QByteArray &composite) const
{
    if (kind == Kind::Aes)
        return KdbxCrypto::AesKdf(composite, seed, rounds);
    // Argon2 takes its memory in KiB while the header holds bytes: 67108864 bytes become 65536.
    // The division rounds down.
    return KdbxCrypto::Argon2(
        kind == Kind::Argon2d ? KdbxCrypto::Argon2Type::D : KdbxCrypto::Argon2Type::Id, composite,
        seed, quint32(memoryBytes / 1024), quint32(iterations), lanes, version);
}

bool KdbxHeader::IsKdbx(const QByteArray &bytes)
{
    return bytes.startsWith(kSignature);
}

KdbxError KdbxHeader::Read(const QByteArray &bytes, KdbxHeader *header)
{
    if (!IsKdbx(bytes))
        return KdbxError::NotKdbx;
    ByteReader reader(bytes, kSignature.size());
    // The minor version is stored before the major one; Write4 keeps the same order.
    header->minor = reader.Read<quint16>();
    header->major = reader.Read<quint16>();
    if (!reader.Ok())
        return KdbxError::Damaged;
    if (header->major != 3 && header->major != 4)
        return KdbxError::UnsupportedVersion;
    if (header->major == 3 && header->minor < 1)
        return KdbxError::UnsupportedVersion;
    // Makes the length check after the loop measure an IV that came from these bytes.
    header->iv.clear();
    for (;;) {
        const quint8 id = reader.Read<quint8>();
        // Field sizes take 16 bits in version 3 and 32 bits in version 4, so the major version
        // must be known before the first field is read.
        const quint32 size = header->major == 3 ? reader.Read<quint16>() : reader.Read<quint32>();
        const QByteArray data = reader.Take(size);
        if (!reader.Ok())
            return KdbxError::Damaged;
        // Tested after the data is taken, because the end field carries data too and the header's
        // size has to include it.
        if (id == EndOfHeader)
            break;
        if (const KdbxError error = ReadField(id, data, header); error != KdbxError::None)
            return error;
    }
    header->size = reader.Position();
    // AES-KDF seeds were already held to 32 bytes, so the 8 is the lower bound for an Argon2 salt.
    // A header that named no derivation at all has an empty seed and fails here as well.
    const bool seeded = header->masterSeed.size() == 32 && header->kdf.seed.size() >= 8;
    if (!seeded || header->iv.size() != KdbxCrypto::IvSize(header->cipher))
        return KdbxError::Damaged;
    return KdbxError::None;
}

QByteArray KdbxHeader::Write4() const
{
    QByteArray bytes = kSignature;
    AppendLittleEndian<quint16>(&bytes, minor);
    AppendLittleEndian<quint16>(&bytes, major);
    AppendField(&bytes, CipherId, CipherUuid(cipher));
    AppendField(&bytes, CompressionFlags, LittleEndian<quint32>(gzip ? 1 : 0));
    AppendField(&bytes, MasterSeed, masterSeed);
    AppendField(&bytes, EncryptionIv, iv);
    AppendField(&bytes, KdfParameters, Argon2Parameters(kdf));
    // The end field's data carries no setting; Read steps over it.
    AppendField(&bytes, EndOfHeader, QByteArrayLiteral("\r\n\r\n"));
    return bytes;
}
