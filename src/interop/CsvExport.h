#pragma once

#include "document/NodeHandle.h"

#include <QByteArrayView>

#include <functional>

// The CSV export of a safe written from the document's UTF-8 as it goes: the header and
// then each card's record (as CardRecord and CsvLine make it, byte for byte) handed to
// `write` as soon as it is made, with no text of a card but its own line held. Stops at
// the first line `write` refuses, and says whether all were taken. What held a card's
// values on the way is wiped.
using CsvLineSink = std::function<bool(QByteArrayView line)>;
[[nodiscard]] bool WriteSafeCsv(const NodeHandle &cards, const CsvLineSink &write);
