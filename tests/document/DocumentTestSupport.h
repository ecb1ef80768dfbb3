#pragma once

#include "document/SafeDocument.h"

#include <QString>
#include <QtGlobal>

namespace DocumentTest {

// The document of a text a test writes by hand; a warning names the text if it does not
// parse, so the checks that then fail point at the fixture, not at the code.
inline SafeDocument ParseOrFail(const QString &text)
{
    SafeDocument document;
    if (SafeDocument::Parse(text, &document) != DomCode::Ok)
        qWarning("could not parse %s", qPrintable(text));
    return document;
}

} // namespace DocumentTest
