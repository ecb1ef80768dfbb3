#pragma once

// The two file formats a safe can have. Legacy is the DES-CBC format every older program
// reads; Strong is the Argon2id and XChaCha20-Poly1305 format. A safe keeps its format
// through every save until its password is changed to the other one.
enum class SafeFormat { Legacy = 0, Strong = 1 };
