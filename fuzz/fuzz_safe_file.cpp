// A safe's text, in the code page the input chooses, written by the real codec as a safe
// file under the fuzz password, its length field, zlib stream or padding maybe damaged,
// then opened as the program opens a safe: an intact file must open exactly when its text
// is well-formed XML, and a damaged one must be refused or read without harm.
#include "FuzzSafeInput.h"
#include "FuzzSupport.h"

#include "storage/SafeFile.h"

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The file lives in memory: a new name for every input would only wear out a disk.
class MemoryFile
{
public:
    MemoryFile()
        : m_descriptor(memfd_create("fuzz-safe", 0))
    {
        if (m_descriptor < 0)
            FuzzFail("cannot make a file in memory");
        m_path = QStringLiteral("/proc/self/fd/%1").arg(m_descriptor);
    }

    const QString &Path() const { return m_path; }

    void Write(const QByteArray &bytes) const
    {
        const auto size = size_t(bytes.size());
        if (ftruncate(m_descriptor, 0) != 0
            || pwrite(m_descriptor, bytes.constData(), size, 0) != ssize_t(size))
            FuzzFail("cannot write the file in memory");
    }

private:
    int m_descriptor;
    QString m_path;
};

// Whether the text an intact file holds is a document the program can open.
bool OpensAsDocument(const FuzzSafeInput &input)
{
    SafeDocument document;
    const QByteArray utf8 = DecodeTextUtf8(StoredTextBytes(input), input.codePage);
    return SafeDocument::ParseUtf8(utf8, &document) == DomCode::Ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const MemoryFile file;
    const FuzzSafeInput input = ReadFuzzSafeInput(data, size);
    file.Write(FuzzCipher(input, FuzzPayload(input)));
    const OpenResult opened = OpenSafeFile(file.Path(), kFuzzPassword, input.codePage);
    if (input.damage == FuzzDamage::None) {
        const OpenError expected
            = OpensAsDocument(input) ? OpenError::None : OpenError::NotWellFormed;
        if (opened.error != expected)
            FuzzFail("an intact safe file does not open as its text says");
    }
    if (opened.Ok())
        ExerciseDocument(opened.document);
    return 0;
}
