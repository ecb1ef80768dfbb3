#pragma once

#include <QtGlobal>

// Numbers from the operating system's secure random source, read a block at a time:
// getrandom(2) fills a block of bytes, which the draws use up before the next call. Every
// number still comes from the system's CSPRNG; only the calls are fewer. Each thread has
// a block of its own, and a forked child starts with none, so two processes never draw
// the same numbers.
namespace SystemRandom {

// A number from 0 to 2^32 - 1, each with equal chance.
quint32 Next();
// A number from 0 to count - 1, each with equal chance (no modulo bias); count > 0.
quint32 Bounded(quint32 count);

} // namespace SystemRandom
