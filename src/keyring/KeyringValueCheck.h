#pragma once

#include "keyring/KeyringCollection.h"

#include <QByteArray>
#include <QString>

// What a client sends the keyring goes into the safe as it came, or not at all: these say
// why the safe could not keep a label, attributes or a secret exactly, in the words of the
// error the client gets. Empty when it can.
namespace KeyringValueCheck {

// A label holding a character a safe cannot store (a control character but tab and line
// ends, U+FFFE, U+FFFF).
[[nodiscard]] QString LabelProblem(const QString &label);
// An attribute without a name, one named as the card's secret is, or a name or text
// holding a character a safe cannot store.
[[nodiscard]] QString AttributesProblem(const SecretAttributes &attributes);
// A secret that is not UTF-8 text (the keyring keeps text only), or that holds a
// character a safe cannot store, NUL among them.
[[nodiscard]] QString SecretProblem(const QByteArray &secret);

} // namespace KeyringValueCheck
