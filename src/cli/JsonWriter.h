#pragma once

#include "cli/OutputPieces.h"

#include <QString>

#include <string_view>
#include <vector>

// A JSON document written to standard output as it is made, byte for byte as QJsonDocument
// writes an indented one: four spaces a level, a member as "key": value, texts escaped as
// Qt escapes them. Members go out in the order given; the caller gives them in the order
// QJsonObject keeps them, sorted by key. The document ends with a line break.
class JsonWriter
{
public:
    explicit JsonWriter(OutputPieces &out)
        : m_out(out)
    {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The key of the next member; keys are plain ASCII.
    void Key(std::string_view key);

    // A text of the document in UTF-8 (read the QString way when it is not well-formed).
    void Text(std::string_view utf8);
    void Text(const QString &text);
    // A text made in pieces, each of them well-formed UTF-8.
    void BeginText();
    void TextPiece(std::string_view utf8);
    void EndText() { m_out.Append('"'); }

    void Number(qint64 number);
    void Boolean(bool value);

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Indent();

    OutputPieces &m_out;
    std::vector<int> m_members; // per open container, how many it holds so far
    bool m_afterKey = false;
};
