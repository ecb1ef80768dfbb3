/*
 * Compresses and uncompresses buffers through zlib streams that allocate with AllocateWiped and
 * free with FreeWiped. Both functions take a stream from WipingStream, then loop: Feed tops up
 * output and input, and zlib runs until it returns something other than Z_OK. The written size is
 * read before the stream is ended.
 */
#include "storage/WipedZlib.h"

#include "security/WipedAllocation.h"

#include <algorithm>
#include <limits>

namespace {

voidpf AllocateForZlib(voidpf, uInt items, uInt size)
{
    // Dividing keeps the check itself from overflowing; a zero size must not be divided by.
    if (size != 0 && items > std::numeric_limits<std::size_t>::max() / size)
        return Z_NULL;
    void *block = AllocateWiped(std::size_t(items) * size);
    return block ? block : Z_NULL;
}

void FreeForZlib(voidpf, voidpf address)
{
    FreeWiped(address);
}

z_stream WipingStream()
{
    z_stream stream{};
    stream.zalloc = AllocateForZlib;
    stream.zfree = FreeForZlib;
    stream.opaque = Z_NULL;
    return stream;
}

// zlib counts what one call may take and give in uInt; larger buffers go in turns.
constexpr uLong kMostPerCall = std::numeric_limits<uInt>::max();

void Feed(uLong &left, uInt &available)
{
    // What zlib has not used yet stays; a new slice comes only at zero. With a 32-bit uInt and a
    // wider uLong, 5,000,000,000 bytes go as 4,294,967,295 and then 705,032,705.
    if (available != 0)
        return;
    available = uInt(std::min(left, kMostPerCall));
    left -= available;
}

} // namespace

int WipedCompress(Bytef *destination, uLongf *destinationSize, const Bytef *source,
                  uLong sourceSize, int level)
{
    z_stream stream = WipingStream();
    const int started = deflateInit(&stream, level);
    if (started != Z_OK)
        return started;
    uLong outLeft = *destinationSize;
    uLong inLeft = sourceSize;
    stream.next_out = destination;
    stream.next_in = const_cast<Bytef *>(source);
    int result = Z_OK;
    do {
        Feed(outLeft, stream.avail_out);
        Feed(inLeft, stream.avail_in);
        // Z_FINISH waits until the last slice is handed over: no input may be added after it.
        result = deflate(&stream, inLeft != 0 ? Z_NO_FLUSH : Z_FINISH);
    } while (result == Z_OK);
    *destinationSize = stream.total_out;
    deflateEnd(&stream);
    return result == Z_STREAM_END ? Z_OK : result;
}

int WipedUncompress(Bytef *destination, uLongf *destinationSize, const Bytef *source,
                    uLong sourceSize)
{
    z_stream stream = WipingStream();
    stream.next_in = const_cast<Bytef *>(source);
    stream.avail_in = 0;
    const int started = inflateInit(&stream);
    if (started != Z_OK)
        return started;
    uLong outLeft = *destinationSize;
    uLong inLeft = sourceSize;
    stream.next_out = destination;
    int result = Z_OK;
    do {
        Feed(outLeft, stream.avail_out);
        Feed(inLeft, stream.avail_in);
        result = inflate(&stream, Z_NO_FLUSH);
    } while (result == Z_OK);
    const uLong unused = outLeft + stream.avail_out;
    *destinationSize = stream.total_out;
    inflateEnd(&stream);
    if (result == Z_STREAM_END)
        return Z_OK;
    // Z_BUF_ERROR with room left means the input ended early; with none left it stands, as the
    // buffer was too small.
    if (result == Z_NEED_DICT || (result == Z_BUF_ERROR && unused != 0))
        return Z_DATA_ERROR;
    return result;
}
