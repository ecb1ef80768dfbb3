// Arbitrary bytes through the read path the tool and the window share (OpenSafeBytes).
// The first byte chooses what the rest is: a whole file of either format, or the text of a
// safe sealed by the real codecs (the fixed format under the password, the strong one under
// a key derived from it at the least cost), so that mutations reach the parse behind the
// cipher. What opens must hold up to the walk every command makes and save as itself.
#include "FuzzSupport.h"

#include "storage/SafeCodec.h"
#include "storage/SafeFile.h"
#include "storage/StrongCodec.h"

#include <QString>

namespace {

const QString kPassword = QStringLiteral("test");

// Files whose key derivation asks for more are read only up to the check of the header:
// a run must stay quick.
constexpr quint32 kCheapestMemoryKiB = 64;
constexpr quint32 kCheapestPasses = 2;

bool IsCostly(const QByteArray &file)
{
    const StrongHeaderResult header = StrongCodec::ReadHeader(file);
    return header.Ok()
           && (header.header.parameters.memoryKiB > kCheapestMemoryKiB
               || header.header.parameters.passes > kCheapestPasses);
}

const SafeKey &CheapStrongKey()
{
    static const SafeKey key
        = SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1)).value();
    return key;
}

QByteArray FileOf(uint8_t choice, const QByteArray &rest)
{
    switch (choice % 3) {
    case 1:
        return SafeCodec::Encrypt(SafeCodec::PackBytes(rest), kPassword);
    case 2:
        return StrongCodec::Seal(rest, *CheapStrongKey().Strong());
    default:
        return rest;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray file = FileOf(data[0], FuzzBytes(data + 1, size - 1));
    if (StrongCodec::HasMagic(file) && IsCostly(file))
        return 0;
    const OpenResult opened = OpenSafeBytes(file, kPassword);
    if (opened.Ok() == opened.document.IsNull())
        FuzzFail("an open gives a document exactly when it succeeds");
    if (!opened.Ok())
        return 0;
    if (opened.Format() != (StrongCodec::HasMagic(file) ? SafeFormat::Strong : SafeFormat::Legacy))
        FuzzFail("an opened safe reports another format than its file's");
    ExerciseDocument(opened.document);
    return 0;
}
