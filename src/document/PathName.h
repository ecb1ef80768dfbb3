#pragma once

#include <QString>

// Characters that would act on a terminal instead of showing there: control characters
// (C0, DEL and C1, whose U+009B starts a terminal command), format characters (the bidi
// overrides and isolates, zero-width characters, the byte order mark), the line and
// paragraph separators U+2028 and U+2029, and surrogates without their other half.
[[nodiscard]] bool IsHiddenCharacter(char32_t character);

// A text as the tool shows it on one line for a person: "\" as "\\", a line break as
// "\n", carriage return as "\r", tab as "\t", and every other hidden character by its
// number, "\u202E" (or "\U000E0041" beyond U+FFFF). Nothing a name or value holds can
// move the cursor, recolour the screen or reorder the line.
[[nodiscard]] QString VisibleText(const QString &text);

// A name as paths, the listing and the difference report write it: as VisibleText writes
// it, and "/" as "\/".
[[nodiscard]] QString EscapeName(const QString &name);

// A message or report of several lines, whose names were written by EscapeName already:
// the hidden characters other than the line break escaped as VisibleText escapes them,
// backslashes and line breaks kept.
[[nodiscard]] QString VisibleLines(const QString &text);
