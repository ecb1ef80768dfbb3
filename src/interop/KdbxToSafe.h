#pragma once

#include "document/SafeDocument.h"
#include "interop/ImportReport.h"
#include "interop/KdbxCrypto.h"
#include "interop/KdbxError.h"
#include "interop/KdbxTextCheck.h"

#include <QList>
#include <QString>

// An attachment to write next to the new safe: its path relative to the safe's folder.
struct AttachmentFile
{
    QString relativePath;
    QByteArray data;
};

// A KeePass database turned into a safe.
struct [[nodiscard]] KdbxImport
{
    SafeDocument document;
    ImportReport report;
    QList<AttachmentFile> attachments;
};

// A KeePass database's XML read into a safe, or why it could not be.
struct [[nodiscard]] KdbxRead
{
    KdbxError error = KdbxError::None;
    KdbxImport import;
    UnstorableKdbxText unstorable; // with KdbxError::Unstorable: what and where
};

// Groups become categories (their notes the description), entries cards: "Login",
// "Password", "URL", "Note", every custom field by its name, the one-time password as the
// "TOTP" value's otpauth:// URI, tags and expiry as values, and each earlier password of the
// entry's history as a dated "OldPassword: " value. The root group's own entries go into a
// category named after it; the Recycle Bin is left out and counted. Attachments are named
// by an "Attachment" value and handed back to be written into `attachmentFolder`.
//
// Reads the XML of a database straight into a safe. Protected values are revealed with
// `stream` (none for an XML export, whose values are plain); `binaries` are the
// attachments of a KDBX 4 inner header, which the entries name by index. The XML, from
// `start` on, is parsed in place, so a text moved in is not copied.
KdbxRead ImportKdbxXml(QByteArray xml, KdbxCrypto::InnerStream *stream,
                       const QList<QByteArray> &binaries, const QString &attachmentFolder,
                       qsizetype start = 0);
