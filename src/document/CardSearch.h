#pragma once

#include "document/NodeHandle.h"

#include <QByteArray>
#include <QString>

// Whether the values that keep secrets are searched too: only while the user sees them.
enum class SecretSearch { Skipped, Included };

// Passwords, their history and one-time password secrets: the values a search reaches only
// while values are shown, so typing cannot probe them.
[[nodiscard]] bool IsSecretValueName(const QString &name);
// The same for a name as the safe holds it, in UTF-8.
[[nodiscard]] bool IsSecretValueNameUtf8(const char *name);

// A text looked for without regard to letter case in the names and descriptions of
// categories and cards and in the values of cards. The safe's text is read as it is held,
// without making a string of every value.
class CardSearch
{
public:
    CardSearch() = default;
    CardSearch(const QString &text, SecretSearch secrets);

    bool IsEmpty() const { return m_text.isEmpty(); }
    const QString &Text() const { return m_text; }
    SecretSearch Secrets() const { return m_secrets; }

    // Whether the Name or the Descr of a category or card holds the text.
    [[nodiscard]] bool ItemMatches(const NodeHandle &node) const;
    // Whether the card's name, description or one of its values holds the text; a secret
    // value only while secrets are included.
    [[nodiscard]] bool CardMatches(const NodeHandle &card) const;

private:
    [[nodiscard]] bool Holds(const char *text) const;
    [[nodiscard]] bool ValueHolds(const NodeHandle &value) const;

    QString m_text;
    // The text in lower case when it is plain ASCII, which most of the safe's text is.
    QByteArray m_asciiLower;
    bool m_asciiText = false;
    SecretSearch m_secrets = SecretSearch::Skipped;
};
