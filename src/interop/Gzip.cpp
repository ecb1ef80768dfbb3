#include "interop/Gzip.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace Gzip {

namespace {
constexpr int kGzipWindow = 16 + MAX_WBITS;
constexpr int kChunk = 64 * 1024;

// The unpacked size a gzip member's last four bytes give (modulo 4 GiB), as far as it can
// be believed: a damaged or hostile file may claim anything.
qsizetype ClaimedSize(const QByteArray &packed)
{
    if (packed.size() < 4)
        return 0;
    const auto *end = reinterpret_cast<const uchar *>(packed.constData() + packed.size());
    const qsizetype claimed = qsizetype(end[-4]) | qsizetype(end[-3]) << 8
                              | qsizetype(end[-2]) << 16 | qsizetype(end[-1]) << 24;
    // Deflate packs at most about 1,032 to 1: a larger claim is not believed.
    return std::min({claimed, kMostUnpackedBytes, packed.size() * 1032});
}

// Unpacks in one go into a buffer of the size the member claims, two to three times as
// fast as zlib; nullopt when the bytes are not one gzip member of that size.
std::optional<QByteArray> UnpackWhole(const QByteArray &packed)
{
    const qsizetype claimed = ClaimedSize(packed);
    if (claimed <= 0)
        return std::nullopt;
    libdeflate_decompressor *decompressor = libdeflate_alloc_decompressor();
    if (!decompressor)
        return std::nullopt;
    QByteArray plain(claimed, Qt::Uninitialized);
    size_t used = 0;
    size_t made = 0;
    const libdeflate_result result
        = libdeflate_gzip_decompress_ex(decompressor, packed.constData(), size_t(packed.size()),
                                        plain.data(), size_t(plain.size()), &used, &made);
    libdeflate_free_decompressor(decompressor);
    if (result != LIBDEFLATE_SUCCESS || used != size_t(packed.size()) || made != size_t(claimed))
        return std::nullopt;
    return plain;
}

// Unpacks step by step: the way for anything UnpackWhole does not take.
std::optional<QByteArray> UnpackStreaming(const QByteArray &packed)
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

} // namespace

std::optional<QByteArray> Unpack(const QByteArray &packed)
{
    if (std::optional<QByteArray> plain = UnpackWhole(packed))
        return plain;
    return UnpackStreaming(packed);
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
