#pragma once

#include <QByteArray>

#include <optional>

// gzip streams, as KeePass databases compress their XML and their attachments.
namespace Gzip {
// The most a stream may unpack to: far more than any database holds, and a bound on the
// memory a crafted stream can take.
inline constexpr qsizetype kMostUnpackedBytes = qsizetype(1) << 30;
// The unpacked bytes; nullopt when the stream is damaged or unpacks to more than the bound.
std::optional<QByteArray> Unpack(const QByteArray &packed);
QByteArray Pack(const QByteArray &plain);
} // namespace Gzip
