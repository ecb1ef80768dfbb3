#pragma once

#include <QString>

#include <pugixml.hpp>

// A character of a KeePass file's text that a safe cannot store (a control character but
// tab and line ends, U+FFFE, U+FFFF: XML references and protected values can carry them), found
// before any of it goes into the safe: the character, its place in the text counted from 1, and the
// field it is in ("Title", or "Name" of a group).
struct UnstorableKdbxText
{
    char32_t code = 0;
    qsizetype position = 0;
    QString field;
};

// The first such character in the texts below `root`, its protected values revealed;
// position 0 when there is none.
[[nodiscard]] UnstorableKdbxText FindUnstorableKdbxText(const pugi::xml_node &root);
