#pragma once

#include "document/SafeDocument.h"
#include "interop/KdbxDatabase.h"

// A safe as a KeePass database: categories become groups (descriptions their notes), cards
// entries with Title, UserName, Password, URL and Notes from the card's "Login" (else "User
// Name"), "Password", "URL" and "Note"; the "TOTP" value becomes KeePassXC's otp field, "Tags"
// and "Expires" the entry's tags and expiry, dated "OldPassword: " values the entry's history,
// and every other value a custom field (protected when its name speaks of a secret). Cards at
// the top level go into the root group, which is named `rootName`.
KdbxDatabase KdbxFromSafe(const SafeDocument &document, const QString &rootName);

// Whether a value's name speaks of a secret, so KeePass keeps it protected.
bool IsSecretName(const QString &name);
