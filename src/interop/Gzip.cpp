#include "interop/Gzip.h"

#include <zlib.h>

namespace Gzip {

namespace {
constexpr int kGzipWindow = 16 + MAX_WBITS;
constexpr int kChunk = 64 * 1024;
} // namespace

std::optional<QByteArray> Unpack(const QByteArray &packed)
{
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray plain;
    int result = Z_OK;
    while (result == Z_OK) {
        const qsizetype done = plain.size();
        if (done > kMostUnpackedBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        plain.resize(done + kChunk);
        stream.next_out = reinterpret_cast<Bytef *>(plain.data() + done);
        stream.avail_out = kChunk;
        result = inflate(&stream, Z_NO_FLUSH);
        plain.resize(done + kChunk - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return plain;
}

QByteArray Pack(const QByteArray &plain)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(plain.size()))) + 32,
                      Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = uInt(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(packed.size() - stream.avail_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? packed : QByteArray();
}

} // namespace Gzip
