/*
 * Keeps the names on the way down to the current item and writes them as an escaped path, either
 * piece by piece or whole in a TreeItem.
 */
#include "document/ItemTrail.h"

#include "document/ExactUtf8.h"
#include "document/PathName.h"
#include "document/Utf8Text.h"

namespace {

QString FromUtf8(std::string_view text)
{
    return TextFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
}

} // namespace

void ForEachPathPiece(const TrailNames &names,
                      const std::function<void(std::string_view piece)> &use)
{
    for (size_t level = 0; level < names.size(); ++level) {
        if (level > 0)
            use("/");
        Utf8Text::ForEachEscapedPiece(names[level], Utf8Text::Escape::Name, use);
    }
}

void ItemTrail::Enter(const DocumentItem &item)
{
    // Drops what lay deeper: after Web/Mail, entering Bank at depth 0 leaves one slot, which Bank
    // overwrites. Items must come in walk order, or the upper names are stale.
    m_names.resize(size_t(item.depth) + 1);
    m_names.back() = item.name;
}

TreeItem ItemTrail::Item(const NodeHandle &cards, const DocumentItem &item) const
{
    QString path;
    for (size_t level = 0; level < m_names.size(); ++level) {
        if (level > 0)
            path += u'/';
        path += EscapeName(FromUtf8(m_names[level]));
    }
    return {NodeHandle(cards.Document(), item.node), FromUtf8(item.name), path, item.depth};
}
