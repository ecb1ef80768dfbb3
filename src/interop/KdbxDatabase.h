#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The contents of a KeePass database as Coffrel reads and writes them: groups, entries and
// what an entry holds. What the program does not carry (icons, colours, auto-type) is only
// counted, so the import report can name it.

struct KdbxField
{
    QString key;
    QString value;
    bool protect = false;
    bool operator==(const KdbxField &other) const = default;
};

struct KdbxAttachment
{
    QString name;
    QByteArray data;
};

struct KdbxEntry
{
    QByteArray uuid;
    QList<KdbxField> fields; // Title, UserName, Password, URL, Notes and custom fields
    QString tags;
    bool expires = false;
    QDateTime expiryTime;
    QDateTime modificationTime;
    QList<KdbxAttachment> attachments;
    QList<KdbxEntry> history; // older versions, oldest first
    int autoTypeAssociations = 0;
    bool hasCustomIcon = false;

    QString Field(const QString &key) const;
    void SetField(const QString &key, const QString &value, bool protect = false);
};

struct KdbxGroup
{
    QByteArray uuid;
    QString name;
    QString notes;
    QList<KdbxEntry> entries;
    QList<KdbxGroup> groups;
};

struct KdbxDatabase
{
    QString name;
    KdbxGroup root;
    QByteArray recycleBinUuid; // empty when the database has no Recycle Bin in use
    int customIcons = 0;
    int deletedObjects = 0;
};

// The standard field names of an entry.
namespace KdbxFieldName {
inline const QString kTitle = QStringLiteral("Title");
inline const QString kUserName = QStringLiteral("UserName");
inline const QString kPassword = QStringLiteral("Password");
inline const QString kUrl = QStringLiteral("URL");
inline const QString kNotes = QStringLiteral("Notes");
// KeePassXC's one-time password setting: an otpauth:// URI.
inline const QString kOtp = QStringLiteral("otp");
// The older form: a base32 seed and "period;digits" settings.
inline const QString kTotpSeed = QStringLiteral("TOTP Seed");
inline const QString kTotpSettings = QStringLiteral("TOTP Settings");
} // namespace KdbxFieldName
