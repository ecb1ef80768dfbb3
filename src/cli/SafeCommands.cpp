// The commands that move a whole safe: export, import and passwd.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>

namespace {

struct [[nodiscard]] XmlFileText
{
    ~XmlFileText() { WipeText(text); }

    CliStatus status;
    QString text;
};

// The encoding an XML declaration names, or an empty text when it names none.
QByteArray DeclaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(200)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// Decodes an XML file: a byte-order mark decides first, then the encoding its declaration
// names, else UTF-8.
XmlFileText DecodeXml(const QString &path, const QByteArray &bytes)
{
    const std::optional<QStringConverter::Encoding> marked
        = QStringConverter::encodingForData(bytes, u'<');
    QByteArray name = DeclaredEncoding(bytes);
    QStringDecoder decoder = marked           ? QStringDecoder(*marked)
                             : name.isEmpty() ? QStringDecoder(QStringDecoder::Utf8)
                                              : QStringDecoder(name.constData());
    if (!decoder.isValid())
        return {CliStatus::Failure(ExitCode::NotSafe,
                                   CliTexts::kUnknownEncoding.arg(path, QString::fromLatin1(name))),
                {}};
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        const QString encoding = QString::fromLatin1(decoder.name());
        return {CliStatus::Failure(ExitCode::NotSafe, CliTexts::kBadEncoding.arg(path, encoding)),
                {}};
    }
    return {CliStatus::Success(), text};
}

// UTF-8 takes at most three bytes for a character a code page byte stands for, and a
// character reference at most ten: a larger XML file cannot become a safe.
constexpr qint64 kMostXmlFileBytes = kMostSafeTextBytes * 10;

XmlFileText ReadXmlFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        return {OpenFailure(OpenError::CannotOpen, path, CliTexts::kIsFolder), {}};
    if (!file.open(QIODevice::ReadOnly))
        return {OpenFailure(OpenError::CannotOpen, path, file.errorString()), {}};
    if (file.size() > kMostXmlFileBytes)
        return {OpenFailure(OpenError::TooLarge, path, {}), {}};
    WipedBytes bytes(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return {OpenFailure(OpenError::CannotOpen, path, file.errorString()), {}};
    return DecodeXml(path, bytes.Bytes());
}

} // namespace

CliStatus RunExport(const CommandContext &context)
{
    // The text goes out as stored, not re-serialized, so even a safe whose text no longer
    // parses can be exported and repaired.
    const SafeText safe = ReadSafeText(context.arguments.at(0), context.codePage);
    if (!safe.status.Ok())
        return safe.status;
    return WriteOutput(safe.text);
}

CliStatus RunImport(const CommandContext &context)
{
    const QString &xmlPath = context.arguments.at(0);
    const QString &safePath = context.arguments.at(1);
    const QFileInfo target(safePath);
    if (target.exists() && !context.options.isSet(CliOption::kForce))
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kExists.arg(safePath));
    // A pipe, a device or a folder in the safe's place is not something to replace.
    if (target.exists() && !target.isFile())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNotRegularFile.arg(safePath));
    const XmlFileText xml = ReadXmlFile(xmlPath);
    if (!xml.status.Ok())
        return xml.status;
    SafeDocument document;
    const DomCode parsed = SafeDocument::Parse(xml.text, &document);
    if (parsed == DomCode::Failed)
        return OutOfMemory();
    if (parsed != DomCode::Ok)
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotWellFormedXml.arg(xmlPath));
    if (ElementDepth(document.RootNode()) > kDeepestNesting)
        return CliStatus::Failure(ExitCode::NotSafe, TooDeepText(xmlPath));
    const PasswordReading password = ReadNewPassword(CliTexts::kPasswordPrompt);
    if (!password.status.Ok())
        return password.status;
    return StoreSafe(document, safePath, password.password, context.codePage);
}

CliStatus RunPasswd(const CommandContext &context)
{
    const QString &path = context.arguments.at(0);
    const LoadedSafe safe = LoadSafe(path, context.codePage, CliTexts::kCurrentPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    const PasswordReading password = ReadNewPassword(CliTexts::kNewPasswordPrompt);
    if (!password.status.Ok())
        return password.status;
    return StoreSafe(safe.document, path, password.password, context.codePage);
}
