#pragma once

#include <QString>

#include <pugixml.hpp>

#include <string_view>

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

// The first such character in a UTF-8 text, its field left empty; position 0 when there is
// none. (A NUL ends the text as the parser holds it.)
[[nodiscard]] UnstorableKdbxText FindUnstorableUtf8(std::string_view text);

// The field an element's text belongs to: an entry's String by its Key, else the element's
// own name.
[[nodiscard]] QString KdbxFieldOf(const pugi::xml_node &element);
