#pragma once

#include "interop/KdbxCrypto.h"
#include "interop/KdbxDatabase.h"
#include "interop/KdbxError.h"

#include <QByteArray>
#include <QList>

// A database read from the XML inside a KeePass file, or from a KeePass XML export.
struct [[nodiscard]] KdbxXmlRead
{
    KdbxError error = KdbxError::None;
    KdbxDatabase database;
};

// Reads the XML of a database. Protected values are revealed with `stream` (none for an
// XML export, whose values are plain); `binaries` are the attachments of a KDBX 4 inner
// header, which the entries name by index. The XML is parsed in place, so a text moved in
// is not copied.
KdbxXmlRead ReadKdbxXml(QByteArray xml, KdbxCrypto::InnerStream *stream,
                        const QList<QByteArray> &binaries);

namespace pugi {
class xml_node;
}

// Reveals every protected value below `root` in document order, the order the stream hid
// them in; false when a value is protected and there is no stream.
bool RevealProtectedValues(pugi::xml_node root, KdbxCrypto::InnerStream *stream);

// Whether the XML text's root element is a KeePass database's.
bool IsKeePassXml(const QByteArray &xml);

// The XML of a KDBX 4 file, its protected values hidden with `stream`, and the attachments
// its entries name, for the inner header.
struct KdbxXmlWritten
{
    QByteArray xml;
    QList<QByteArray> binaries;
};
KdbxXmlWritten WriteKdbxXml(const KdbxDatabase &database, KdbxCrypto::InnerStream *stream);
