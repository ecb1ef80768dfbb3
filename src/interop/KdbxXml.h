#pragma once

#include "interop/KdbxCrypto.h"
#include "interop/KdbxDatabase.h"
#include "interop/KdbxError.h"

#include <QByteArray>
#include <QList>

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
