/*
 * Recognises which format a file's bytes are in and keeps the table that gives each format its
 * name, texts and file filter. DetectForeignFormat asks the KDBX and KeePass XML checks first,
 * then looks for Bitwarden's JSON, and falls back to the column names of a CSV header.
 * FindForeignFormat and InfoOf search the table and hand out a pointer or reference into it, which
 * stays valid because the table is a static that is not changed once built.
 */
#include "interop/ForeignFormats.h"

#include "interop/CsvFormat.h"
#include "interop/KdbxHeader.h"
#include "interop/KdbxXml.h"

#include <QSet>

namespace {

// Trims as well as lowers, so " URL" and "url" count as the same column.
QString Lower(const QString &text)
{
    return text.trimmed().toLower();
}

// The header fields of a CSV text, lower case; empty when the first line is no CSV.
QSet<QString> CsvHeaderNames(const QByteArray &bytes)
{
    // Only the first 4096 bytes are decoded, so detection costs the same for a large file; a
    // header has to fit in them to be seen whole.
    const QString text = QString::fromUtf8(bytes.left(4096));
    const qsizetype lineEnd = text.indexOf(u'\n');
    QString firstLine = lineEnd < 0 ? text : text.left(lineEnd);
    if (firstLine.endsWith(u'\r'))
        firstLine.chop(1);
    const CsvParse parse = ParseCsv(firstLine);
    QSet<QString> names;
    if (parse.error != CsvError::None || parse.records.isEmpty())
        return names;
    // A set drops order and duplicates: detection depends on which columns are there, not on where
    // they stand.
    for (const QString &field : parse.records.constFirst())
        names.insert(Lower(field));
    return names;
}

// `wanted` must be lower case, as the names went through Lower; further columns in the file do not
// matter.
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
    // Each layout below asks for three names or more, so a smaller set can match none. This also
    // ends the case of a header that did not parse, which gives an empty set.
    if (names.size() < 3)
        return std::nullopt;
    if (HasAll(names, {"login_uri", "login_username", "login_password"}))
        return ForeignFormat::BitwardenCsv;
    // The order of these tests matters: a header with url, username, password, extra, grouping and
    // name would also pass the Chrome test, which asks for the least distinctive names and so
    // comes last.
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
    // The first entry doubles as InfoOf's fallback, so moving another format to the front changes
    // what that returns.
    static const std::vector<ForeignFormatInfo> kFormats{
        {ForeignFormat::SafeXml, QStringLiteral("safe-xml"),
         QStringLiteral("a safe's XML text, as export prints it (the default)"), true,
         QStringLiteral("a safe's XML text"), QStringLiteral("XML files (*.xml)")},
        {ForeignFormat::Kdbx, QStringLiteral("kdbx"),
         QStringLiteral("a KeePass or KeePassXC database (.kdbx, KDBX 3.1 and 4.x)"), true,
         QStringLiteral("a KeePass database"), QStringLiteral("KeePass databases (*.kdbx)")},
        {ForeignFormat::KeePassXml, QStringLiteral("keepass-xml"),
         QStringLiteral("the XML export of KeePass 2 or KeePassXC"), false,
         QStringLiteral("a KeePass XML export"), QStringLiteral("XML files (*.xml)")},
        {ForeignFormat::KeePassXcCsv, QStringLiteral("keepassxc-csv"),
         QStringLiteral("the CSV export of KeePassXC (the same as --csv)"), true,
         QStringLiteral("a KeePassXC CSV export"), QStringLiteral("CSV files (*.csv)")},
        {ForeignFormat::BitwardenJson, QStringLiteral("bitwarden-json"),
         QStringLiteral("Bitwarden's unencrypted JSON export"), true,
         QStringLiteral("a Bitwarden JSON export"), QStringLiteral("JSON files (*.json)")},
        {ForeignFormat::BitwardenCsv, QStringLiteral("bitwarden-csv"),
         QStringLiteral("Bitwarden's CSV export"), false, QStringLiteral("a Bitwarden CSV export"),
         QStringLiteral("CSV files (*.csv)")},
        {ForeignFormat::ChromeCsv, QStringLiteral("chrome-csv"),
         QStringLiteral("the passwords exported by Chrome or Chromium"), false,
         QStringLiteral("a Chrome or Chromium password export"),
         QStringLiteral("CSV files (*.csv)")},
        {ForeignFormat::FirefoxCsv, QStringLiteral("firefox-csv"),
         QStringLiteral("the logins exported by Firefox"), false,
         QStringLiteral("a Firefox logins export"), QStringLiteral("CSV files (*.csv)")},
        {ForeignFormat::OnePasswordCsv, QStringLiteral("1password-csv"),
         QStringLiteral("1Password's CSV export"), false, QStringLiteral("a 1Password CSV export"),
         QStringLiteral("CSV files (*.csv)")},
        {ForeignFormat::LastPassCsv, QStringLiteral("lastpass-csv"),
         QStringLiteral("LastPass's CSV export"), false, QStringLiteral("a LastPass CSV export"),
         QStringLiteral("CSV files (*.csv)")},
    };
    return kFormats;
}

// The match is exact and case-sensitive: "kdbx" is found, "KDBX" gives nullptr, which the caller
// has to check for.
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
    // Reached only by a value without a table entry; a new enumerator needs its own row or it is
    // described as a safe's XML.
    return ForeignFormats().front();
}

std::optional<ForeignFormat> DetectForeignFormat(const QByteArray &bytes)
{
    if (KdbxHeader::IsKdbx(bytes))
        return ForeignFormat::Kdbx;
    if (IsKeePassXml(bytes))
        return ForeignFormat::KeePassXml;
    // White space before the brace is passed over, but both the brace and the "items" key must lie
    // within the first 4096 bytes.
    const QByteArray start = bytes.left(4096).trimmed();
    if (start.startsWith('{') && start.contains("\"items\""))
        return ForeignFormat::BitwardenJson;
    // A UTF-8 byte order mark takes three bytes and is no part of the first column name, so the
    // header is read from behind it.
    return DetectCsv(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

// Everything but KDBX counts as plain text, a safe's own XML included; another encrypted format
// would have to be named here.
bool IsPlaintext(ForeignFormat format)
{
    return format != ForeignFormat::Kdbx;
}
