/*
 * Walks the name once, so an added backslash is never escaped again: a backslash followed by a
 * slash becomes four characters.
 */
#include "document/PathName.h"

QString EscapeName(const QString &name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (QChar character : name) {
        if (character == u'\\' || character == u'/')
            escaped.append(u'\\').append(character);
        else if (character == u'\n')
            escaped.append(u'\\').append(u'n');
        else
            escaped.append(character);
    }
    return escaped;
}
