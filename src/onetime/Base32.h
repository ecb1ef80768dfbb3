#pragma once

#include <QByteArray>
#include <QString>

// The bytes a base32 text stands for, or why it stands for none.
struct [[nodiscard]] Base32Bytes
{
    bool ok = false;
    QByteArray bytes;
};

// Decodes base32 in the alphabet A-Z, 2-7, letters of either case. Spaces and hyphens
// between groups and "=" padding at the end are allowed; any other character, or a text
// whose length leaves bits that make no whole byte, is refused.
Base32Bytes DecodeBase32(const QString &text);
// Encodes bytes as upper-case base32 without padding, as authenticator apps show secrets.
QString EncodeBase32(const QByteArray &bytes);
