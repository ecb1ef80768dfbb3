#include "document/TreePath.h"

#include "document/ExactUtf8.h"
#include "document/ItemWalk.h"
#include "document/Utf8Text.h"

#include "document/DocumentAccess.h"

#include <algorithm>
#include <string_view>

namespace {

const QChar kSeparator = u'/';
const QChar kEscape = u'\\';

// The text an escape sequence at `index` (just after its backslash) stands for, as
// EscapeName writes them: "\n", "\r", "\t", "\u" with four hexadecimal digits and "\U"
// with eight; any other escaped character stands for itself. Moves `index` past it.
QString Unescaped(const QString &path, qsizetype &index)
{
    const QChar escaped = path.at(index++);
    if (escaped == u'n')
        return QStringLiteral("\n");
    if (escaped == u'r')
        return QStringLiteral("\r");
    if (escaped == u't')
        return QStringLiteral("\t");
    const qsizetype digits = escaped == u'u' ? 4 : escaped == u'U' ? 8 : 0;
    const QString number = path.mid(index, digits);
    const bool isNumber = digits > 0 && number.size() == digits
                          && std::all_of(number.begin(), number.end(), [](QChar digit) {
                                 return QStringView(u"0123456789abcdefABCDEF").contains(digit);
                             });
    const char32_t character = isNumber ? number.toUInt(nullptr, 16) : 0;
    if (!isNumber || character > 0x10FFFF)
        return escaped;
    index += digits;
    // QString::fromUcs4 would drop a U+FEFF as a byte order mark.
    return QStringView(QChar::fromUcs4(character)).toString();
}

// Walks with a stack of levels rather than recursion: a hand-made safe may nest categories
// deeper than the call stack allows.
void VisitTree(const NodeHandle &cards, const std::function<void(const TreeItem &)> &visit)
{
    struct Level
    {
        std::vector<TreeChild> children;
        QString path; // of the category, with its trailing "/"; empty for the top level
        size_t next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({ShownChildren(cards), QString(), 0});
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.children.size()) {
            levels.pop_back();
            continue;
        }
        const TreeChild child = level.children[level.next++];
        const TreeItem item{child.node, child.name, level.path + EscapeName(child.name),
                            static_cast<int>(levels.size() - 1)};
        visit(item);
        if (!IsCard(child.node))
            levels.push_back({ShownChildren(child.node), item.path + kSeparator, 0});
    }
}

bool IsCardElement(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element && std::string_view(node.name()) == "Card";
}

// The first shown child with exactly that name, compared in the document's UTF-8; a name
// UTF-8 cannot carry byte for byte is compared as QString compares it.
pugi::xml_node ChildNamed(const pugi::xml_node &parent, const QString &name)
{
    const QByteArray wanted = name.toUtf8();
    const bool exact = TextFromUtf8(wanted) == name;
    const std::string_view wantedView(wanted.constData(), size_t(wanted.size()));
    for (pugi::xml_node child = FirstItemFrom(parent.first_child()); child;
         child = FirstItemFrom(child.next_sibling())) {
        const std::string_view childName = NameUtf8(child);
        if (exact && childName == wantedView)
            return child;
        if ((!exact || !Utf8Text::IsWellFormed(childName))
            && TextFromUtf8(QByteArrayView(childName.data(), qsizetype(childName.size()))) == name)
            return child;
    }
    return {};
}

} // namespace

QStringList SplitNames(const QString &path)
{
    QStringList names;
    if (path.isEmpty())
        return names;
    QString name;
    for (qsizetype index = 0; index < path.size();) {
        const QChar character = path.at(index++);
        if (character == kEscape && index < path.size()) {
            name += Unescaped(path, index);
        } else if (character == kSeparator) {
            names.append(name);
            name.clear();
        } else {
            name.append(character); // a lone backslash at the end stands for itself
        }
    }
    names.append(name);
    return names;
}

QStringList SplitPath(const QString &path)
{
    QStringList names = SplitNames(path);
    // The last name is empty only after a separator that ends the path.
    if (!names.isEmpty() && names.constLast().isEmpty())
        names.removeLast();
    if (!names.isEmpty() && path.front() == kSeparator)
        names.removeFirst();
    return names;
}

NodeHandle ResolvePath(const NodeHandle &cards, const QStringList &names)
{
    if (names.isEmpty())
        return cards;
    pugi::xml_node node = cards.Raw();
    for (const QString &name : names) {
        if (!node || IsCardElement(node))
            return {};
        node = ChildNamed(node, name);
    }
    return node ? NodeHandle(cards.Document(), node) : NodeHandle();
}

void WalkTree(const NodeHandle &cards, const std::function<void(const TreeItem &)> &visit)
{
    if (cards.IsNull())
        return;
    VisitTree(cards, visit);
}
