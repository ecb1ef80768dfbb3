#pragma once

#include "storage/CodePage.h"
#include "storage/SafeCodec.h"

#include <QByteArray>

// The text of a payload as UTF-8, cut at its first zero byte, converted from the code page
// straight to UTF-8 with no UTF-16 copy; NotSafePayload when the payload is not a safe's,
// TooLarge past a safe's size, OutOfMemory when memory ran out on the way. The payload is
// given up (and wiped) as soon as its text is out, so a large safe never has more than two
// of its stages in memory at once.
UnpackBytesResult UnpackTextUtf8(QByteArray payload, CodePage codePage);
