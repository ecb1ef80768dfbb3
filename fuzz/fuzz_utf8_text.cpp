// Arbitrary bytes against the readings the tool makes of the document's UTF-8 without a
// UTF-16 copy (the listing, search, the paths of ls --json and search): each must give
// what the QString functions give for the same text. The first byte chooses: a text
// escaped for a person and as a name, whole and in pieces; a text searched for in another,
// with or without letter case; or a safe's XML, listed both ways.
#include "FuzzSupport.h"

#include "document/DocumentAccess.h"
#include "document/ExactUtf8.h"
#include "document/ItemTrail.h"
#include "document/ItemWalk.h"
#include "document/PathName.h"
#include "document/TreePath.h"
#include "document/Utf8Text.h"

#include <string_view>

namespace {

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

void FuzzEscapes(const QByteArray &utf8)
{
    const QString text = TextFromUtf8(utf8);
    QByteArray name;
    Utf8Text::AppendEscaped(name, View(utf8), Utf8Text::Escape::Name);
    if (name != EscapeName(text).toUtf8())
        FuzzFail("a name escaped from UTF-8 is not the one EscapeName writes");
    QByteArray visible;
    Utf8Text::AppendEscaped(visible, View(utf8), Utf8Text::Escape::Visible);
    if (visible != VisibleText(text).toUtf8())
        FuzzFail("a text escaped from UTF-8 is not the one VisibleText writes");
    QByteArray joined;
    Utf8Text::ForEachEscapedPiece(View(utf8), Utf8Text::Escape::Name, [&](std::string_view piece) {
        joined.append(piece.data(), qsizetype(piece.size()));
    });
    if (joined != name)
        FuzzFail("a name escaped in pieces is not the one escaped whole");
}

// The second byte is the needle's length in UTF-16 units taken from the rest as they are,
// so that it can hold what UTF-8 cannot (a lone surrogate); the haystack follows.
void FuzzSearch(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const Qt::CaseSensitivity letterCase
        = (bytes[0] & 0x80) != 0 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const qsizetype units = std::min<qsizetype>(bytes[0] & 0x7F, (bytes.size() - 1) / 2);
    QString needle;
    for (qsizetype unit = 0; unit < units; ++unit) {
        const auto low = static_cast<unsigned char>(bytes[1 + 2 * unit]);
        const auto high = static_cast<unsigned char>(bytes[2 + 2 * unit]);
        needle.append(QChar(char16_t(low | (high << 8))));
    }
    const QByteArray haystack = bytes.mid(1 + 2 * units);
    const Utf8Text::Needle found(needle, letterCase);
    if (found.FoundIn(View(haystack)) != TextFromUtf8(haystack).contains(needle, letterCase))
        FuzzFail("a search in UTF-8 finds other than QString::contains");
}

// The listing and the paths made from the document's UTF-8 against the tree walk's.
void FuzzListing(const QByteArray &xml)
{
    SafeDocument document;
    if (SafeDocument::ParseUtf8(xml, &document) != DomCode::Ok)
        return;
    const NodeHandle cards = CardsElement(document);
    QString expected;
    QStringList paths;
    WalkTree(cards, [&](const TreeItem &item) {
        expected += QString(qsizetype(item.depth) * 2, u' ') + EscapeName(item.name)
                    + (IsCard(item.node) ? QStringLiteral("\n") : QStringLiteral("/\n"));
        paths.append(item.path);
    });
    QByteArray listed;
    static_cast<void>(WriteListing(cards, [&listed](const QByteArray &piece) {
        listed += piece;
        return true;
    }));
    if (listed != expected.toUtf8())
        FuzzFail("the listing from UTF-8 is not the tree walk's");
    ItemTrail trail;
    qsizetype index = 0;
    static_cast<void>(WalkDocumentItems(cards, [&](const DocumentItem &item) {
        trail.Enter(item);
        QByteArray path;
        ForEachPathPiece(trail.Names(), [&path](std::string_view piece) {
            path.append(piece.data(), qsizetype(piece.size()));
        });
        if (index >= paths.size() || path != paths.at(index++).toUtf8())
            FuzzFail("a path from UTF-8 is not the tree walk's");
        return true;
    }));
    if (index != paths.size())
        FuzzFail("the walks meet other items");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = FuzzBytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        FuzzEscapes(rest);
        break;
    case 1:
        FuzzSearch(rest);
        break;
    default:
        FuzzListing(rest);
        break;
    }
    return 0;
}
