#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The files of other password keepers a safe is imported from and exported to.
enum class ForeignFormat {
    SafeXml,
    Kdbx,
    KeePassXml,
    KeePassXcCsv,
    BitwardenJson,
    BitwardenCsv,
    ChromeCsv,
    FirefoxCsv,
    OnePasswordCsv,
    LastPassCsv,
};

struct ForeignFormatInfo
{
    ForeignFormat format;
    QString name; // as the tool's --from and --to take it
    QString description;
    bool exported = false; // whether a safe can be written in it
    QString what;          // "a KeePass database": what a file of it is, for hints
    QString fileFilter;    // the file dialog's filter, "KeePass databases (*.kdbx)"
};

// Every format, in the order they are listed.
const std::vector<ForeignFormatInfo> &ForeignFormats();
const ForeignFormatInfo *FindForeignFormat(const QString &name);
const ForeignFormatInfo &InfoOf(ForeignFormat format);

// Whether a file of the format holds the passwords as plain text.
[[nodiscard]] bool IsPlaintext(ForeignFormat format);

// The format a file's bytes look like, when they look like one of the others' exports
// rather than a safe's XML; nullopt when they look like none.
std::optional<ForeignFormat> DetectForeignFormat(const QByteArray &bytes);
