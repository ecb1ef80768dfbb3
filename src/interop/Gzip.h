#pragma once

#include <QByteArray>

#include <optional>

// gzip streams, as KeePass databases compress their XML and their attachments.
namespace Gzip {
// The unpacked bytes; nullopt when the stream is damaged.
std::optional<QByteArray> Unpack(const QByteArray &packed);
QByteArray Pack(const QByteArray &plain);
} // namespace Gzip
