#pragma once

#include <zlib.h>

// zlib's compress2 and uncompress with the same results, through streams whose own memory
// (deflate's window and hash chains, inflate's window) is wiped before it is freed: that
// memory holds the safe's text, and freed memory stays readable in the process.
[[nodiscard]] int WipedCompress(Bytef *destination, uLongf *destinationSize, const Bytef *source,
                                uLong sourceSize, int level);
[[nodiscard]] int WipedUncompress(Bytef *destination, uLongf *destinationSize, const Bytef *source,
                                  uLong sourceSize);
