#include "security/WipedAllocation.h"

#include "security/SecretMemory.h"

#include <cstdlib>
#include <cstring>

namespace {

// The size sits in front of the block, in room that keeps the block aligned for any type.
constexpr std::size_t kSizeRoom = alignof(std::max_align_t);

} // namespace

void *AllocateWiped(std::size_t size)
{
    if (size > std::size_t(-1) - kSizeRoom)
        return nullptr;
    auto *block = static_cast<unsigned char *>(std::malloc(size + kSizeRoom));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    return block + kSizeRoom;
}

void FreeWiped(void *memory)
{
    if (!memory)
        return;
    auto *block = static_cast<unsigned char *>(memory) - kSizeRoom;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    WipeMemory(block, size + kSizeRoom);
    std::free(block);
}
