/*
 * Holds the table of formats that import and export know, and tells a file's format from its first
 * bytes. FindForeignFormat and InfoOf search the table by option name and by enum value, and the
 * hint and the list draw on it. DetectForeignFormat tries the KeePass header, KeePass XML and
 * Bitwarden JSON before it leaves the rest to DetectCsv, which goes by column names. The table is
 * built on first use and then kept, so the pointers and references handed out stay valid.
 */
#include "cli/ForeignFormats.h"

#include "cli/CsvFormat.h"
#include "interop/KdbxHeader.h"
#include "interop/KdbxXml.h"

#include <QSet>

namespace {

// Makes header names comparable: " Title " becomes "title", the form in which DetectCsv writes its
// names.
QString Lower(const QString &text)
{
    return text.trimmed().toLower();
}

// The header fields of a CSV text, lower case; empty when the first line is no CSV.
QSet<QString> CsvHeaderNames(const QByteArray &bytes)
{
    // Only the first 4096 bytes are decoded, however large the file is. A first line longer than
    // that is cut there, and the names after the cut are not seen.
    const QString text = QString::fromUtf8(bytes.left(4096));
    const qsizetype lineEnd = text.indexOf(u'\n');
    QString firstLine = lineEnd < 0 ? text : text.left(lineEnd);
    if (firstLine.endsWith(u'\r'))
        firstLine.chop(1);
    const CsvParse parse = ParseCsv(firstLine);
    QSet<QString> names;
    if (parse.error != CsvError::None || parse.records.isEmpty())
        return names;
    // A set drops order and repeats: a header with the same name twice counts it once.
    for (const QString &field : parse.records.constFirst())
        names.insert(Lower(field));
    return names;
}

// Columns beyond the wanted ones do not matter, which is why the order of the tests in DetectCsv
// does.
bool HasAll(const QSet<QString> &names, const QStringList &wanted)
{
    for (const QString &name : wanted) {
        if (!names.contains(name))
            return false;
    }
    return true;
}

std::optional<ForeignFormat> DetectCsv(const QByteArray &bytes)
{
    const QSet<QString> names = CsvHeaderNames(bytes);
    // The shortest list below has three names, so fewer can match none of them.
    if (names.size() < 3)
        return std::nullopt;
    // The narrower lists must be tried first. A header with url, username, password, extra, name
    // and grouping also holds all four names of ChromeCsv, and would be taken for that if its test
    // came before LastPassCsv.
    if (HasAll(names, {"login_uri", "login_username", "login_password"}))
        return ForeignFormat::BitwardenCsv;
    if (HasAll(names, {"url", "username", "password", "extra", "grouping"}))
        return ForeignFormat::LastPassCsv;
    if (HasAll(names, {"url", "username", "password", "httprealm"}))
        return ForeignFormat::FirefoxCsv;
    if (HasAll(names, {"title", "username", "password", "otpauth"}))
        return ForeignFormat::OnePasswordCsv;
    if (HasAll(names, {"group", "title", "username", "password"}))
        return ForeignFormat::KeePassXcCsv;
    if (HasAll(names, {"name", "url", "username", "password"}))
        return ForeignFormat::ChromeCsv;
    return std::nullopt;
}

} // namespace

const std::vector<ForeignFormatInfo> &ForeignFormats()
{
    static const std::vector<ForeignFormatInfo> kFormats{
        {ForeignFormat::SafeXml, QStringLiteral("safe-xml"),
         QStringLiteral("a safe's XML text, as export prints it (the default)"), true},
        {ForeignFormat::Kdbx, QStringLiteral("kdbx"),
         QStringLiteral("a KeePass or KeePassXC database (.kdbx, KDBX 3.1 and 4.x)"), true},
        {ForeignFormat::KeePassXml, QStringLiteral("keepass-xml"),
         QStringLiteral("the XML export of KeePass 2 or KeePassXC"), false},
        {ForeignFormat::KeePassXcCsv, QStringLiteral("keepassxc-csv"),
         QStringLiteral("the CSV export of KeePassXC (the same as --csv)"), true},
        {ForeignFormat::BitwardenJson, QStringLiteral("bitwarden-json"),
         QStringLiteral("Bitwarden's unencrypted JSON export"), true},
        {ForeignFormat::BitwardenCsv, QStringLiteral("bitwarden-csv"),
         QStringLiteral("Bitwarden's CSV export"), false},
        {ForeignFormat::ChromeCsv, QStringLiteral("chrome-csv"),
         QStringLiteral("the passwords exported by Chrome or Chromium"), false},
        {ForeignFormat::FirefoxCsv, QStringLiteral("firefox-csv"),
         QStringLiteral("the logins exported by Firefox"), false},
        {ForeignFormat::OnePasswordCsv, QStringLiteral("1password-csv"),
         QStringLiteral("1Password's CSV export"), false},
        {ForeignFormat::LastPassCsv, QStringLiteral("lastpass-csv"),
         QStringLiteral("LastPass's CSV export"), false},
    };
    return kFormats;
}

// The name must match exactly, letter case included. An unknown name gives null, which the caller
// has to check.
const ForeignFormatInfo *FindForeignFormat(const QString &name)
{
    for (const ForeignFormatInfo &info : ForeignFormats()) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

const ForeignFormatInfo &InfoOf(ForeignFormat format)
{
    for (const ForeignFormatInfo &info : ForeignFormats()) {
        if (info.format == format)
            return info;
    }
    // Reached only for a value the table lacks; the first entry, safe-xml, is given so that the
    // reference is always valid.
    return ForeignFormats().front();
}

std::optional<ForeignFormat> DetectForeignFormat(const QByteArray &bytes)
{
    if (KdbxHeader::IsKdbx(bytes))
        return ForeignFormat::Kdbx;
    if (IsKeePassXml(bytes))
        return ForeignFormat::KeePassXml;
    // White space before the brace is allowed, but "items" has to appear within the first 4096
    // bytes to count.
    const QByteArray start = bytes.left(4096).trimmed();
    if (start.startsWith('{') && start.contains("\"items\""))
        return ForeignFormat::BitwardenJson;
    // The three bytes of a UTF-8 byte order mark are cut off, so that the first column name is
    // compared without them.
    return DetectCsv(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

QString ForeignFormatHint(const QString &name, ForeignFormat format)
{
    // SafeXml has no entry because DetectForeignFormat does not return it; a format missing here
    // would leave the description in the hint empty.
    static const QHash<ForeignFormat, QString> kWhat{
        {ForeignFormat::Kdbx, QStringLiteral("a KeePass database")},
        {ForeignFormat::KeePassXml, QStringLiteral("a KeePass XML export")},
        {ForeignFormat::KeePassXcCsv, QStringLiteral("a KeePassXC CSV export")},
        {ForeignFormat::BitwardenJson, QStringLiteral("a Bitwarden JSON export")},
        {ForeignFormat::BitwardenCsv, QStringLiteral("a Bitwarden CSV export")},
        {ForeignFormat::ChromeCsv, QStringLiteral("a Chrome or Chromium password export")},
        {ForeignFormat::FirefoxCsv, QStringLiteral("a Firefox logins export")},
        {ForeignFormat::OnePasswordCsv, QStringLiteral("a 1Password CSV export")},
        {ForeignFormat::LastPassCsv, QStringLiteral("a LastPass CSV export")},
    };
    return QStringLiteral("%1: this is %2: use --from %3")
        .arg(name, kWhat.value(format), InfoOf(format).name);
}

QString ForeignFormatsText()
{
    QString text;
    for (const ForeignFormatInfo &info : ForeignFormats()) {
        // "kdbx" is filled up with 11 spaces to 15 characters, and two more spaces follow before
        // the description.
        text += QStringLiteral("%1  %2%3\n")
                    .arg(info.name.leftJustified(15), info.description,
                         info.exported ? QStringLiteral(" [import, export]")
                                       : QStringLiteral(" [import]"));
    }
    return text;
}
