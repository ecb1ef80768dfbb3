/*
 * Words the place of a merge entry or difference: PartText turns the part into text, and PartPlace
 * joins that to the path when both have something to say.
 */
#include "document/ItemPart.h"

#include "resources/Texts.h"

namespace {

QString PartText(ItemPart part, const QString &name)
{
    switch (part) {
    case ItemPart::Named:
        return name;
    case ItemPart::Attribute:
        return Texts::kPartAttribute.arg(name);
    case ItemPart::Comment:
        return Texts::kPartComment;
    case ItemPart::ProcessingInstruction:
        return Texts::kPartProcessingInstruction.arg(name);
    case ItemPart::Text:
        return Texts::kPartText;
    case ItemPart::Order:
        return Texts::kPartOrder;
    }
    return name;
}

} // namespace

QString PartPlace(const QString &path, ItemPart part, const QString &name)
{
    const QString text = PartText(part, name);
    // A named part with an empty name has no text, so the path stands without a dangling ": ".
    if (text.isEmpty())
        return path;
    if (path.isEmpty())
        return text;
    return path + QStringLiteral(": ") + text;
}
