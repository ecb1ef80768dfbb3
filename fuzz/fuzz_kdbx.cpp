// The readers of KeePass files on arbitrary bytes: the header with its KDF parameters, the
// XML of a database with a stream revealing its protected values, and key files.
#include "interop/KdbxHeader.h"
#include "interop/KdbxKey.h"
#include "interop/KdbxToSafe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KdbxHeader header;
    static_cast<void>(KdbxHeader::Read(bytes, &header));
    KdbxKey key(QStringLiteral("pw"));
    static_cast<void>(key.AddKeyFile(bytes));
    KdbxCrypto::InnerStream stream(KdbxCrypto::InnerStream::Kind::ChaCha20, QByteArray(64, 'k'));
    static_cast<void>(ImportKdbxXml(bytes, &stream, {}, QStringLiteral("attachments")));
    return 0;
}
