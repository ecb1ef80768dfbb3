#pragma once

#include "storage/CodePage.h"

#include <QByteArray>

#include <optional>

// The text of a payload as UTF-8, cut at its first zero byte, converted from the code page
// straight to UTF-8 with no UTF-16 copy; none when the payload is not a safe's. The payload
// is given up as soon as its text is out, so a large safe never has more than two of its
// stages in memory at once.
std::optional<QByteArray> UnpackTextUtf8(QByteArray payload, CodePage codePage);
