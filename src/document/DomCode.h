#pragma once

// Result of a document operation: 0 success, 1 absent (a missing attribute, or a text
// that is not well-formed XML), anything else a failure.
enum class DomCode { Ok = 0, Absent = 1, Failed = 2 };
