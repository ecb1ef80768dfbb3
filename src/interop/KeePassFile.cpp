/*
 * Joins the container layer and the XML layer in both directions. Import opens the container first
 * and passes its XML, inner stream and binaries on, stopping early when the container fails.
 * Export writes the XML first and then packs it.
 */
#include "interop/KeePassFile.h"

KdbxRead ImportKeePassFile(const QByteArray &bytes, const KdbxKey &key,
                           const QString &attachmentFolder)
{
    KdbxPayload payload = ReadKdbxFile(bytes, key);
    if (payload.error != KdbxError::None)
        return {payload.error, {}, {}};
    KdbxRead read = ImportKdbxXml(std::move(payload.xml), payload.stream.get(), payload.binaries,
                                  attachmentFolder, payload.xmlStart);
    // Inside a file whose blocks all checked out, XML that does not read is damage.
    if (read.error == KdbxError::NotKdbx)
        read.error = KdbxError::Damaged;
    return read;
}

QByteArray WriteKeePassFile(const KdbxDatabase &database, const KdbxKey &key,
                            const KdbxWriteParameters &parameters)
{
    // The key that made the stream must also go into the file, since a reader needs it to unhide
    // the protected values.
    const KdbxInnerKey inner;
    const std::unique_ptr<KdbxCrypto::InnerStream> stream = inner.Stream();
    const KdbxXmlWritten written = WriteKdbxXml(database, stream.get());
    return WriteKdbx4File(written.xml, written.binaries, inner, key, parameters);
}
