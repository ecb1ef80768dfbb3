#pragma once

#include "document/SafeDocument.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Stops the run with a message libFuzzer reports as a crash, keeping the input.
[[noreturn]] void FuzzFail(const char *what);

// The input as bytes, without a copy.
QByteArray FuzzBytes(const uint8_t *data, size_t size);

// Fails unless `reopened` holds what `saved` held: the same elements, attributes and
// texts, except that characters XML cannot carry read back as U+FFFD.
void CheckReadsBack(const SafeDocument &saved, const SafeDocument &reopened, const char *what);

// Walks the document the way the views and commands do (categories, cards, their values
// and the special values), then checks that its XML text opens as the same document and
// that saving it again changes nothing.
void ExerciseDocument(const SafeDocument &document);
