#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

// Deterministic safes for the measurements: the same card count always gives the same
// text, so runs on different machines and days compare.
namespace BenchSafes {

inline constexpr int kCategoryCount = 10;

// The UTF-8 XML text of a safe with the given number of cards spread over ten
// categories, three of them nested, each card holding 6 to 15 values (a password with its
// special values among them) with a few non-ASCII letters and XML escapes.
QByteArray SafeXml(int cardCount);

// A new folder for the safes of a run, below COFFREL_BENCH_DIR when it is set so that the
// disk can be chosen; null, after a FAIL line, when it cannot be made.
std::unique_ptr<QTemporaryDir> MakeFolder();

} // namespace BenchSafes
