#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Where an XML text holds a character a safe cannot store: the character, and its line and
// column, both counted from 1 as an editor counts them.
struct UnstorableInXml
{
    char32_t code = 0;
    qsizetype line = 0;
    qsizetype column = 0;
};

// The first character of an XML text that a safe cannot store, written as it is (a NUL,
// another control character but tab and line ends) or as a character reference ("&#0;",
// "&#x1;"), outside comments, CDATA sections and processing instructions; none when there is none.
[[nodiscard]] std::optional<UnstorableInXml> FindUnstorableInXml(QStringView xml);

// A character as its number is written, "U+0000".
[[nodiscard]] QString CharacterNumber(char32_t code);
