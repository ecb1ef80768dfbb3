#pragma once

#include "generator/GeneratorSettings.h"
#include "storage/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <climits>

// What the program remembers between runs: the last safe, the generator settings, the
// code page of safe files, whether new safes get strong encryption and when the window
// locks. Kept in the per-user store of organisation "Cfl"; nothing else is ever written there.
struct SettingsRecord
{
    QString fileName;
    GeneratorSettings generator;
    int codePage = static_cast<int>(kDefaultCodePage);
    // Off by default, so that new safes stay readable wherever safes were always read.
    bool strongNewSafes = false;
    // Minutes without input after which the window locks the open safe; 0 for never.
    quint32 lockMinutes = kDefaultLockMinutes;

    // Whether the window's edit of a card's password keeps the old one as a dated history
    // value; off by default, as the window always behaved.
    bool keepOldPasswords = false;
    // The downloaded list of breached passwords the report looks passwords up in; empty
    // for none.
    QString breachList;

    // Whether the open safe serves the desktop's keyring, from which category, whether
    // what other programs change there is saved at once, and the programs (by process name)
    // that read its secrets without being asked.
    bool keyringEnabled = false;
    bool keyringSaveAtOnce = false;
    QString keyringCategory = QStringLiteral("Secret Service");
    QStringList keyringAllowedPrograms;

    static constexpr quint32 kDefaultLockMinutes = 5;
    static constexpr quint32 kMostLockMinutes = 999;

    // The longest remembered path: the longest the system opens, without its terminator.
    static constexpr int kMaximumPathLength = PATH_MAX - 1;

    // The code page to use: the stored one when supported, else the default.
    CodePage EffectiveCodePage() const;
};

namespace SettingsKey {
inline const QString kFileName = QStringLiteral("FileName");
inline const QString kPasswordLength = QStringLiteral("PasswordLength");
inline const QString kUseUpperCase = QStringLiteral("UseUpperCase");
inline const QString kUseLowerCase = QStringLiteral("UseLowerCase");
inline const QString kUseDigits = QStringLiteral("UseDigits");
inline const QString kUseSymbols = QStringLiteral("Generator/UseSymbols");
inline const QString kSymbols = QStringLiteral("Generator/Symbols");
inline const QString kExcludeLookAlikes = QStringLiteral("Generator/ExcludeLookAlikes");
inline const QString kEachClass = QStringLiteral("Generator/EachClass");
inline const QString kPassphrase = QStringLiteral("Generator/Passphrase");
inline const QString kWordCount = QStringLiteral("Generator/WordCount");
inline const QString kWordSeparator = QStringLiteral("Generator/WordSeparator");
inline const QString kKeepOldPasswords = QStringLiteral("KeepOldPasswords");
inline const QString kBreachList = QStringLiteral("Report/BreachList");
inline const QString kCodePage = QStringLiteral("CodePage");
inline const QString kStrongNewSafes = QStringLiteral("StrongNewSafes");
inline const QString kLockMinutes = QStringLiteral("LockAfterMinutes");
inline const QString kKeyringEnabled = QStringLiteral("Keyring/Enabled");
inline const QString kKeyringSaveAtOnce = QStringLiteral("Keyring/SaveAtOnce");
inline const QString kKeyringCategory = QStringLiteral("Keyring/Category");
inline const QString kKeyringAllowedPrograms = QStringLiteral("Keyring/AlwaysAllowed");
inline const QString kOrganisation = QStringLiteral("Cfl");
inline const QString kWindowGeometry = QStringLiteral("Window/Geometry");
inline const QString kSplitterState = QStringLiteral("Window/Splitter");
inline const QString kTreeHeaderState = QStringLiteral("Window/TreeHeader");
inline const QString kRecentSafes = QStringLiteral("Window/RecentSafes");
} // namespace SettingsKey

// How the main window looked when it closed, and the safes opened last (paths only).
// Kept in the same store, apart from the six values above.
struct WindowRecord
{
    QByteArray geometry;
    QByteArray splitter;
    // The tree's columns: which are shown, and their widths.
    QByteArray treeHeader;
    QStringList recentSafes;

    static constexpr int kRecentSafeCount = 6;
    // Puts `path` first, once, and keeps the newest kRecentSafeCount.
    void AddRecentSafe(const QString &path);
};

WindowRecord LoadWindowSettings();
void SaveWindowSettings(const WindowRecord &record);

// Reads the store over the defaults: a missing store or value keeps its default; a path
// longer than kMaximumPathLength is cut.
SettingsRecord LoadSettings();
// Writes all the values.
void SaveSettings(const SettingsRecord &record);

// The folder of the program's own file, ending with the path separator.
QString ModuleDirectory();
