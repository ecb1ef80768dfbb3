#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The single-byte Windows code pages a safe's text can be written in. Windows-1252 is the
// default, since it is what safe files were written in.
enum class CodePage {
    Thai874 = 874,
    CentralEuropean1250 = 1250,
    Cyrillic1251 = 1251,
    Western1252 = 1252,
    Greek1253 = 1253,
    Turkish1254 = 1254,
    Hebrew1255 = 1255,
    Arabic1256 = 1256,
    Baltic1257 = 1257,
    Vietnamese1258 = 1258,
};

inline constexpr CodePage kDefaultCodePage = CodePage::Western1252;

// Every code page that can be chosen, in ascending number.
QList<CodePage> SupportedCodePages();
// The code page of a number such as 1252; none for a number that is not supported.
std::optional<CodePage> CodePageFromNumber(int number);

// Converts XML text in UTF-8 to the code page's bytes. A character the code page lacks is
// written as a character reference ("&#x20AC;"), so nothing is lost; this is sound because
// the text is XML whose markup is ASCII. A byte sequence that is not UTF-8 counts as U+FFFD.
// Gives none when such a character stands where a reference cannot (inside an element or
// attribute name, or a comment).
std::optional<QByteArray> EncodeXmlUtf8(const QByteArray &utf8, CodePage codePage);
// Converts the code page's bytes to UTF-8 text; a byte the code page leaves undefined
// becomes the character of the same number (0x81 becomes U+0081).
QByteArray DecodeTextUtf8(const QByteArray &bytes, CodePage codePage);
