// The commands that move a whole safe: export, import and passwd.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/ForeignCommands.h"
#include "cli/InputFile.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"
#include "document/Schema.h"
#include "document/XmlCharacterSearch.h"
#include "interop/ForeignWrite.h"
#include "security/SecretMemory.h"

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
// Why an XML file's text is refused: where it holds a character a safe cannot store, if it
// does, which tells the user what to mend; else that it is not well-formed.
CliStatus NotWellFormed(const QString &name, const QString &text)
{
    const std::optional<UnstorableInXml> found = FindUnstorableInXml(text);
    if (!found)
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotWellFormedXml.arg(name));
    return CliStatus::Failure(ExitCode::NotSafe,
                              CliTexts::kUnstorableInXml.arg(name, CharacterNumber(found->code))
                                  .arg(found->line)
                                  .arg(found->column));
}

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

struct [[nodiscard]] FormatChoice
{
    CliStatus status;
    SafeFormat format = SafeFormat::Legacy;
};

// The format --format names, or the given one when the option is absent.
FormatChoice ChosenFormat(const QCommandLineParser &options, SafeFormat byDefault)
{
    if (!options.isSet(CliOption::kFormat))
        return {CliStatus::Success(), byDefault};
    const QString name = options.value(CliOption::kFormat);
    if (name == QLatin1String("strong"))
        return {CliStatus::Success(), SafeFormat::Strong};
    if (name == QLatin1String("legacy"))
        return {CliStatus::Success(), SafeFormat::Legacy};
    return {CliStatus::Failure(ExitCode::Usage, CliTexts::kBadFormat.arg(name))};
}

// A new safe's file: refused when one is there, unless --force replaces a regular file.
CliStatus CheckNewSafePath(const CommandContext &context, const QString &safePath)
{
    const QFileInfo target(safePath);
    if (target.exists() && !context.options.isSet(CliOption::kForce))
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kExists.arg(safePath));
    // A pipe, a device or a folder in the safe's place is not something to replace.
    if (target.exists() && !target.isFile())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNotRegularFile.arg(safePath));
    return CliStatus::Success();
}

} // namespace

CliStatus RunExport(const CommandContext &context)
{
    if (context.options.isSet(CliOption::kTo)) {
        const ForeignFormatInfo *to = FindForeignFormat(context.options.value(CliOption::kTo));
        if (!to || !to->exported)
            return CliStatus::Failure(ExitCode::Usage, CliTexts::kBadExportFormat.arg(
                                                           context.options.value(CliOption::kTo)));
        if (to->format == ForeignFormat::Kdbx)
            return RunExportKdbx(context);
        if (to->format == ForeignFormat::KeePassXcCsv)
            return RunExportCsv(context);
        if (to->format == ForeignFormat::BitwardenJson)
            return ReadSafeCards(context, [&context](const NodeHandle &cards) {
                WipedBytes json(BitwardenJsonFromSafe(SafeDocument::Owning(cards)));
                return WriteExportUtf8(context.options.value(CliOption::kOutput), json.Bytes());
            });
    }
    if (context.options.isSet(CliOption::kCsv))
        return RunExportCsv(context);
    // The text goes out as stored, not re-serialized, so even a safe whose text no longer
    // parses can be exported and repaired.
    // It goes from the code page straight to UTF-8: a UTF-16 copy would cost a large safe
    // half as much memory again.
    const SafeTextUtf8 safe = ReadSafeTextUtf8(context.arguments.at(0), context.codePage);
    if (!safe.status.Ok())
        return safe.status;
    return WriteExportUtf8(context.options.value(CliOption::kOutput), safe.utf8);
}

namespace {

// Asks the new safe's password twice and writes the document as a new safe under it.
CliStatus StoreUnderNewPassword(const SafeDocument &document, const QString &safePath,
                                SafeFormat format, CodePage codePage)
{
    const PasswordReading password = ReadNewPassword(CliTexts::kPasswordPrompt);
    if (!password.status.Ok())
        return password.status;
    const NewSafeKey key = KeyForNewPassword(format, password.password);
    if (!key.status.Ok())
        return key.status;
    return StoreNewSafe(document, safePath, key.key, codePage);
}

} // namespace

CliStatus RunImport(const CommandContext &context)
{
    if (context.options.isSet(CliOption::kFormats))
        return WriteOutput(ForeignFormatsText());
    if (context.arguments.size() != 2)
        return CliStatus::Failure(ExitCode::Usage,
                                  CliTexts::kWrongArgumentCount.arg(QStringLiteral("import")));
    const QString &xmlPath = context.arguments.at(0);
    const QString &safePath = context.arguments.at(1);
    const ForeignFormatInfo *from = nullptr;
    if (context.options.isSet(CliOption::kFrom)) {
        from = FindForeignFormat(context.options.value(CliOption::kFrom));
        if (!from)
            return CliStatus::Failure(
                ExitCode::Usage,
                CliTexts::kBadImportFormat.arg(context.options.value(CliOption::kFrom)));
    }
    if (const CliStatus writable = CheckNewSafePath(context, safePath); !writable.Ok())
        return writable;
    // A safe made from another program's file is strong unless --format says otherwise.
    const bool foreign = from && from->format != ForeignFormat::SafeXml;
    const FormatChoice format
        = ChosenFormat(context.options, foreign ? SafeFormat::Strong : SafeFormat::Legacy);
    if (!format.status.Ok())
        return format.status;
    if (context.options.isSet(CliOption::kCsv)
        || (from && from->format == ForeignFormat::KeePassXcCsv))
        return RunImportCsv(context, format.format);
    const InputBytes input = ReadInputFile(xmlPath);
    if (!input.status.Ok())
        return input.status;
    // The plain text of a safe or of another program's export: overwritten once read.
    WipedBytes bytes(input.bytes);
    const std::optional<ForeignFormat> detected = DetectForeignFormat(bytes.Bytes());
    if (foreign)
        return RunImportForeign(context, from->format, bytes.Bytes(), format.format);
    // A KeePass database says what it is by its first bytes; the new safe is strong.
    if (!from && detected == ForeignFormat::Kdbx) {
        const SafeFormat safeFormat
            = context.options.isSet(CliOption::kFormat) ? format.format : SafeFormat::Strong;
        return RunImportForeign(context, ForeignFormat::Kdbx, bytes.Bytes(), safeFormat);
    }
    if (detected)
        return CliStatus::Failure(ExitCode::NotSafe,
                                  ForeignFormatHint(InputName(xmlPath), *detected));
    const XmlFileText xml = DecodeXml(InputName(xmlPath), bytes.Bytes());
    if (!xml.status.Ok())
        return xml.status;
    SafeDocument document;
    const DomCode parsed = SafeDocument::Parse(xml.text, &document);
    if (parsed == DomCode::Failed)
        return OutOfMemory();
    if (parsed != DomCode::Ok)
        return NotWellFormed(InputName(xmlPath), xml.text);
    if (!document.RootNode().HasName(Schema::kWalletElement))
        return CliStatus::Failure(
            ExitCode::NotSafe,
            CliTexts::kNotSafeXml.arg(InputName(xmlPath), document.RootNode().Name()));
    if (ElementDepth(document.RootNode()) > kDeepestNesting)
        return CliStatus::Failure(ExitCode::NotSafe, TooDeepText(InputName(xmlPath)));
    return StoreUnderNewPassword(document, safePath, format.format, context.codePage);
}

CliStatus RunNew(const CommandContext &context)
{
    const QString &safePath = context.arguments.at(0);
    if (const CliStatus writable = CheckNewSafePath(context, safePath); !writable.Ok())
        return writable;
    const FormatChoice format = ChosenFormat(context.options, SafeFormat::Legacy);
    if (!format.status.Ok())
        return format.status;
    SafeDocument document;
    if (SafeDocument::Parse(Schema::kEmptySafeText, &document) != DomCode::Ok)
        return OutOfMemory();
    return StoreUnderNewPassword(document, safePath, format.format, context.codePage);
}

CliStatus RunPasswd(const CommandContext &context)
{
    const QString &path = context.arguments.at(0);
    // A misspelt format is refused before any password is asked.
    if (const FormatChoice named = ChosenFormat(context.options, SafeFormat::Legacy);
        !named.status.Ok())
        return named.status;
    const LoadedSafe safe = LoadSafe(path, context.codePage, CliTexts::kCurrentPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    const FormatChoice format = ChosenFormat(context.options, safe.key.Format());
    const PasswordReading password = ReadNewPassword(CliTexts::kNewPasswordPrompt);
    if (!password.status.Ok())
        return password.status;
    const NewSafeKey key = KeyForNewPassword(format.format, password.password);
    if (!key.status.Ok())
        return key.status;
    return RekeySafe(safe, safe.document, key.key, password.password);
}
