/*
 * Checks a label, attributes or a secret before they are stored and returns the message for the
 * first problem met, or an empty string. The three public checks share TextProblem, which looks
 * for a character the safe cannot store and tells its place. A secret comes as bytes, so it must
 * pass as UTF-8 before it is looked at as text. Nothing is repaired here: the caller stores its
 * own value once the answer is empty.
 */
#include "keyring/KeyringValueCheck.h"

#include "document/ExactUtf8.h"
#include "document/PathName.h"
#include "document/Schema.h"
#include "document/XmlCharacterSearch.h"
#include "document/XmlCharacters.h"
#include "keyring/KeyringTexts.h"

#include <QStringDecoder>

namespace {

// The problem of one text, named `what` in the message.
QString TextProblem(const QString &what, const QString &text)
{
    const std::optional<UnstorableCharacter> found = FirstUnstorableCharacter(text);
    if (!found)
        return {};
    return KeyringTexts::kUnstorable.arg(what, CharacterNumber(found->code)).arg(found->position);
}

bool IsUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work only when its result is turned into a QString, so the conversion
    // is needed although the text is thrown away. Without it hasError would have nothing to
    // report; with it, a byte such as 0xFF sets the error.
    static_cast<void>(QString(decoder(bytes)));
    return !decoder.hasError();
}

} // namespace

QString KeyringValueCheck::LabelProblem(const QString &label)
{
    return TextProblem(KeyringTexts::kTheLabel, label);
}

QString KeyringValueCheck::AttributesProblem(const SecretAttributes &attributes)
{
    for (auto attribute = attributes.begin(); attribute != attributes.end(); ++attribute) {
        const QString &name = attribute.key();
        if (name.isEmpty())
            return KeyringTexts::kUnnamedAttribute;
        // This name belongs to the card's secret, so an attribute using it would clash with the
        // secret itself.
        if (name == Schema::kPasswordValue)
            return KeyringTexts::kSecretNamedAttribute.arg(VisibleText(name));
        // The name as a person can read it, whatever it holds.
        const QString shown = VisibleText(name);
        QString problem = TextProblem(KeyringTexts::kTheAttributeName.arg(shown), name);
        // The value is looked at only when the name has passed, so a problem in the name is the
        // one reported.
        if (problem.isEmpty())
            problem = TextProblem(KeyringTexts::kTheAttribute.arg(shown), attribute.value());
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString KeyringValueCheck::SecretProblem(const QByteArray &secret)
{
    if (!IsUtf8(secret))
        return KeyringTexts::kNotText;
    return TextProblem(KeyringTexts::kTheSecret, TextFromUtf8(secret));
}
