/*
 * Holds the built-in blank cards as XML text and turns a chosen one into a real card in a safe. A
 * caller gets a row number, for instance from FindCardTemplate, and passes it to
 * MakeCardFromTemplate. That function parses the row's text into a temporary document, fills in
 * the name and a fresh password there, and only then hands the card to the parent in the safe. The
 * table ends in a row of null texts, which the lookup and the making of cards both leave out by
 * stopping at kCardTemplateCount.
 */
#include "document/CardTemplates.h"

#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include <QStringList>

// Each text is a blank card: an empty Name, one Value per value in the order shown to
// the user, presets as content, empty elements otherwise, and no white space.
const CardTemplate CardTemplates[16] = {
    {u"Empty", u"<Card Name=\"\"/>", u"No any values"},
    {u"Simple",
     u"<Card Name=\"\">"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"URL, Description"},
    {u"Login",
     u"<Card Name=\"\">"
     u"<Value Name=\"URL\"/>"
     u"<Value Name=\"Login\"/>"
     u"<Value Name=\"Password\"/>"
     u"<Value Name=\"AutoChangePassword\">Yes</Value>"
     u"<Value Name=\"ActualPassword\">No</Value>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"URL, Login, Password..."},
    {u"E-Mail Account",
     u"<Card Name=\"\">"
     u"<Value Name=\"Address\"/>"
     u"<Value Name=\"User Name\"/>"
     u"<Value Name=\"Login\"/>"
     u"<Value Name=\"Password\"/>"
     u"<Value Name=\"AutoChangePassword\">Yes</Value>"
     u"<Value Name=\"ActualPassword\">No</Value>"
     u"<Value Name=\"Incoming\"/>"
     u"<Value Name=\"Outcoming\"/>"
     u"<Value Name=\"Web Interface\"/>"
     u"<Value Name=\"Type\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Adress, Login, Password..."},
    {u"FTP",
     u"<Card Name=\"\">"
     u"<Value Name=\"Address\"/>"
     u"<Value Name=\"Login\"/>"
     u"<Value Name=\"Password\"/>"
     u"<Value Name=\"AutoChangePassword\">Yes</Value>"
     u"<Value Name=\"ActualPassword\">No</Value>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Address, Login, Password..."},
    {u"Internet Account",
     u"<Card Name=\"\">"
     u"<Value Name=\"Provider\"/>"
     u"<Value Name=\"Login\"/>"
     u"<Value Name=\"Password\"/>"
     u"<Value Name=\"AutoChangePassword\">Yes</Value>"
     u"<Value Name=\"ActualPassword\">No</Value>"
     u"<Value Name=\"Personal#\"/>"
     u"<Value Name=\"Tariff\"/>"
     u"<Value Name=\"Access Phone#\"/>"
     u"<Value Name=\"Service Phone#\"/>"
     u"<Value Name=\"E-Mail\"/>"
     u"<Value Name=\"Incoming\"/>"
     u"<Value Name=\"Outcoming\"/>"
     u"<Value Name=\"WWW\"/>"
     u"<Value Name=\"Note\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Provider, Login, Password..."},
    {u"Web Site",
     u"<Card Name=\"\">"
     u"<Value Name=\"URL\"/>"
     u"<Value Name=\"Note\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"URL, Note, Description..."},
    {u"Bank Account",
     u"<Card Name=\"\">"
     u"<Value Name=\"Bank Name\"/>"
     u"<Value Name=\"Branch Office\"/>"
     u"<Value Name=\"Address\"/>"
     u"<Value Name=\"Phone#\"/>"
     u"<Value Name=\"Account Type\"/>"
     u"<Value Name=\"Account#\"/>"
     u"<Value Name=\"SWIFT Code\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Name, Address, Account#..."},
    {u"Contact",
     u"<Card Name=\"\">"
     u"<Value Name=\"Name\"/>"
     u"<Value Name=\"Job Title\"/>"
     u"<Value Name=\"Company\"/>"
     u"<Value Name=\"Business Address\"/>"
     u"<Value Name=\"Home Address\"/>"
     u"<Value Name=\"Business Phone#\"/>"
     u"<Value Name=\"Home Phone#\"/>"
     u"<Value Name=\"Mobile Phone#\"/>"
     u"<Value Name=\"E-mail\"/>"
     u"<Value Name=\"WWW\"/>"
     u"<Value Name=\"Messenger\"/>"
     u"<Value Name=\"Spouse`s Name\"/>"
     u"<Value Name=\"Birthday\"/>"
     u"<Value Name=\"Note\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Name, Address, Phone..."},
    {u"Credit Card",
     u"<Card Name=\"\">"
     u"<Value Name=\"Card Provider\"/>"
     u"<Value Name=\"Card Type\"/>"
     u"<Value Name=\"Card#\"/>"
     u"<Value Name=\"Expiration Date\"/>"
     u"<Value Name=\"PIN\"/>"
     u"<Value Name=\"Name on Card\"/>"
     u"<Value Name=\"Phone#\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Card#, PIN, Date..."},
    {u"Note",
     u"<Card Name=\"\">"
     u"<Value Name=\"Note\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Note, Description..."},
    {u"Workstation",
     u"<Card Name=\"\">"
     u"<Value Name=\"Login\"/>"
     u"<Value Name=\"Password\"/>"
     u"<Value Name=\"AutoChangePassword\">Yes</Value>"
     u"<Value Name=\"ActualPassword\">No</Value>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Login, Password..."},
    {u"Calling Card",
     u"<Card Name=\"\">"
     u"<Value Name=\"Provider\"/>"
     u"<Value Name=\"Access Phone#\"/>"
     u"<Value Name=\"Card#\"/>"
     u"<Value Name=\"User Name\"/>"
     u"<Value Name=\"Password\"/>"
     u"<Value Name=\"AutoChangePassword\">Yes</Value>"
     u"<Value Name=\"ActualPassword\">No</Value>"
     u"<Value Name=\"Service Phone#\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Card#, Password..."},
    {u"Cellular Phone",
     u"<Card Name=\"\">"
     u"<Value Name=\"Manufacturer\"/>"
     u"<Value Name=\"Model\"/>"
     u"<Value Name=\"Purchase Date\"/>"
     u"<Value Name=\"IMEI/ESN\"/>"
     u"<Value Name=\"Security Code\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"Model, security codes..."},
    {u"Cellular SIM",
     u"<Card Name=\"\">"
     u"<Value Name=\"Phone#\"/>"
     u"<Value Name=\"SIM#\"/>"
     u"<Value Name=\"Operator\"/>"
     u"<Value Name=\"Tariff\"/>"
     u"<Value Name=\"Contract Date\"/>"
     u"<Value Name=\"PIN1\"/>"
     u"<Value Name=\"PIN2\"/>"
     u"<Value Name=\"PUC1\"/>"
     u"<Value Name=\"PUC2\"/>"
     u"<Value Name=\"Abonent#\"/>"
     u"<Value Name=\"Contract#\"/>"
     u"<Value Name=\"Description\"/>"
     u"</Card>",
     u"SIM#, PIN, PUC..."},
    {nullptr, nullptr, nullptr},
};

// The match is exact and respects letter case, so "Home Address" is multi-line while the plain
// "Address" of a bank account or "note" in small letters is not. A value in a new template counts
// as multi-line only if its name is added to this list.
bool IsMultiLineValueName(const QString &name)
{
    // Built on the first call and kept, so later calls only compare strings.
    static const QStringList kMultiLineNames
        = {QStringLiteral("Note"), QStringLiteral("Description"), QStringLiteral("Home Address"),
           QStringLiteral("Business Address")};
    return kMultiLineNames.contains(name);
}

// Walks the table from the top and compares whole names with letter case: "FTP" gives 4, "ftp"
// gives -1. The result can go straight into MakeCardFromTemplate, which refuses -1.
int FindCardTemplate(const QString &name)
{
    // The bound keeps the loop off the end row at index 15, whose name is null.
    for (int row = 0; row < kCardTemplateCount; ++row) {
        if (name == QStringView(CardTemplates[row].name))
            return row;
    }
    return -1;
}

// Every step that can fail before the append works on a temporary document, so an early return
// leaves the parent as it was. Each failure returns a default result, whose code is Failed.
MakeCardResult MakeCardFromTemplate(int row, const QString &cardName, NodeHandle parent,
                                    const PasswordSource &passwords)
{
    // Row 15 exists in the array but has no XML text, so the test is against the count of 15
    // templates and not the array size of 16. With that, rows 0 to 14 pass.
    if (row < 0 || row >= kCardTemplateCount || parent.IsNull())
        return {};
    // This document lives only for the duration of the call, and the card is completed in it
    // before the safe is touched.
    SafeDocument blank;
    if (SafeDocument::Parse(QString::fromUtf16(CardTemplates[row].xml), &blank) != DomCode::Ok)
        return {};
    // The root element of a template's text is the Card itself, so no search for it is needed.
    NodeHandle card = blank.RootNode();
    // Replaces the empty Name that each template carries.
    if (SetAttributeText(card, Schema::kNameAttribute, cardName) != DomCode::Ok)
        return {};
    // Only the first value with this name is filled. The "Contact" template has none, so the
    // handle is null there and the password step is skipped.
    NodeHandle password = FindCardValue(card, Schema::kPasswordValue);
    // The order of the tests matters: the source is checked for being empty before it is called,
    // and it is called only once a place for the password is known. A template with a password
    // value therefore fails without a source, while one without such a value works with an empty
    // source.
    if (!password.IsNull() && (!passwords || password.SetText(passwords()) != DomCode::Ok))
        return {};
    // The append comes last because it is the one step that changes the safe.
    const NodeHandle appended = parent.AppendChild(card);
    if (appended.IsNull())
        return {};
    // The caller gets the handle that AppendChild returned, not the one into the temporary
    // document, which goes away here.
    return {DomCode::Ok, appended};
}
