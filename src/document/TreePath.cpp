#include "document/TreePath.h"

#include "document/DocumentAccess.h"

#include <algorithm>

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
    return QString::fromUcs4(&character, 1);
}

// Walks with a stack of levels rather than recursion: a hand-made safe may nest categories
// deeper than the call stack allows. The items' paths are made only when asked for, as
// the listing has no use for them; a visit that gives false ends the walk.
bool VisitTree(const NodeHandle &cards, bool withPaths,
               const std::function<bool(const TreeItem &)> &visit)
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
        const TreeItem item{child.node, child.name,
                            withPaths ? level.path + EscapeName(child.name) : QString(),
                            static_cast<int>(levels.size() - 1)};
        if (!visit(item))
            return false;
        if (!IsCard(child.node))
            levels.push_back(
                {ShownChildren(child.node), withPaths ? item.path + kSeparator : QString(), 0});
    }
    return true;
}

} // namespace

QStringList SplitPath(const QString &path)
{
    QStringList names;
    if (path.isEmpty())
        return names;
    QString name;
    bool endedWithSeparator = false;
    for (qsizetype index = 0; index < path.size();) {
        const QChar character = path.at(index++);
        endedWithSeparator = false;
        if (character == kEscape && index < path.size()) {
            name += Unescaped(path, index);
        } else if (character == kSeparator) {
            names.append(name);
            name.clear();
            endedWithSeparator = true;
        } else {
            name.append(character); // a lone backslash at the end stands for itself
        }
    }
    if (!endedWithSeparator)
        names.append(name);
    if (path.front() == kSeparator && !names.isEmpty())
        names.removeFirst();
    return names;
}

NodeHandle ResolvePath(const NodeHandle &cards, const QStringList &names)
{
    NodeHandle node = cards;
    for (const QString &name : names) {
        if (node.IsNull() || IsCard(node))
            return {};
        NodeHandle next;
        for (const TreeChild &child : ShownChildren(node)) {
            if (child.name == name) {
                next = child.node;
                break;
            }
        }
        node = next;
    }
    return node;
}

void WalkTree(const NodeHandle &cards, const std::function<void(const TreeItem &)> &visit)
{
    if (cards.IsNull())
        return;
    static_cast<void>(VisitTree(cards, true, [&visit](const TreeItem &item) {
        visit(item);
        return true;
    }));
}

bool WriteTreeLines(const NodeHandle &cards, const LineSink &sink)
{
    return cards.IsNull() || VisitTree(cards, false, [&sink](const TreeItem &item) {
               const QString indent(static_cast<qsizetype>(item.depth) * 2, u' ');
               const QString line = indent + EscapeName(item.name);
               return sink(IsCard(item.node) ? line : line + kSeparator);
           });
}

QStringList TreeLines(const NodeHandle &cards)
{
    QStringList lines;
    static_cast<void>(WriteTreeLines(cards, [&lines](const QString &line) {
        lines.append(line);
        return true;
    }));
    return lines;
}
