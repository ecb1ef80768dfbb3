#include "security/SecretMemory.h"

#include <cstring>

#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif
#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

bool KeepSecretsInProcess()
{
    bool kept = true;
#if defined(Q_OS_UNIX)
    // A core file would hold the safe password, the key and every value in plain text.
    const rlimit none{0, 0};
    kept = setrlimit(RLIMIT_CORE, &none) == 0;
#endif
#if defined(Q_OS_LINUX)
    // Not dumpable also means: no core file even when the limit is raised by a handler,
    // and no ptrace or /proc/PID/mem for other processes of the same user.
    kept = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && kept;
#endif
    return kept;
}

void WipeMemory(void *data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return;
#if defined(__GLIBC__) || defined(__OpenBSD__) || defined(__FreeBSD__)
    explicit_bzero(data, size);
#else
    // Stores through a volatile pointer cannot be removed as dead.
    volatile unsigned char *byte = static_cast<volatile unsigned char *>(data);
    while (size-- > 0)
        *byte++ = 0;
#endif
}

namespace {

// The whole allocation of a detached Qt array, from its first element slot to its last.
template <typename Array> void WipeAllocation(Array &array, std::size_t unitSize)
{
    if (array.isDetached() && array.capacity() > 0) {
        auto &pointer = array.data_ptr();
        auto *begin = pointer.data() - pointer.freeSpaceAtBegin();
        WipeMemory(begin, std::size_t(array.capacity()) * unitSize);
    }
    array = Array();
}

} // namespace

void WipeBytes(QByteArray &bytes)
{
    WipeAllocation(bytes, sizeof(char));
}

void WipeText(QString &text)
{
    WipeAllocation(text, sizeof(char16_t));
}
