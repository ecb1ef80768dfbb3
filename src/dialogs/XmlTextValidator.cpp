/*
 * Judges the whole input at once, with no intermediate state, and leaves text and position
 * unchanged.
 */
#include "dialogs/XmlTextValidator.h"

#include "document/XmlCharacters.h"

QValidator::State XmlTextValidator::validate(QString &input, int &position) const
{
    static_cast<void>(position);
    return HoldsOnlyXmlCharacters(input) ? Acceptable : Invalid;
}
