#pragma once

#include <cstddef>

// Heap blocks that remember their size, so that each is wiped whole before it goes back:
// for libraries (pugixml, zlib) that keep a safe's text in memory of their own.
[[nodiscard]] void *AllocateWiped(std::size_t size);
// Wipes the block AllocateWiped gave and frees it; nothing for a null pointer.
void FreeWiped(void *memory);
