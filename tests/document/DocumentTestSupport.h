#pragma once

#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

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

// A safe with a category "Mail" (holding a sub-category and a card with two values) and
// an empty category "Bank".
inline const QString kMailAndBank = QStringLiteral(
    "<Wallet Version=\"1.0\"><Cards><Category Name=\"Mail\" Descr=\"\"><Category Name=\"Sub\" "
    "Descr=\"\"/><Card Name=\"Home\"><Value Name=\"Login\">me</Value><Value "
    "Name=\"Password\">pw</Value></Card></Category><Category Name=\"Bank\" "
    "Descr=\"\"/></Cards></Wallet>");

// The nodes of a safe shaped as kMailAndBank: two categories, the first holding a
// sub-category and then a card.
struct MailSafe
{
    explicit MailSafe(const QString &text = kMailAndBank)
        : document(ParseOrFail(text))
    {}

    SafeDocument document;
    NodeHandle cards = CardsElement(document);
    NodeHandle mail = cards.Children().Item(0);
    NodeHandle sub = mail.Children().Item(0);
    NodeHandle card = mail.Children().Item(1);
    NodeHandle bank = cards.Children().Item(1);
};

} // namespace DocumentTest
