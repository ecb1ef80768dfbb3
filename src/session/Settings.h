#pragma once

#include "generator/GeneratorSettings.h"
#include "storage/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the program remembers between runs: the last safe, the generator settings and the
// code page of safe files. Kept in the per-user store of organisation "Cfl"; nothing else
// is ever written there.
struct SettingsRecord
{
    QString fileName;
    GeneratorSettings generator;
    int codePage = static_cast<int>(kDefaultCodePage);

    // The longest remembered path, in UTF-16 units.
    static constexpr int kMaximumPathLength = 259;

    // The code page to use: the stored one when supported, else the default.
    CodePage EffectiveCodePage() const;
};

namespace SettingsKey {
inline const QString kFileName = QStringLiteral("FileName");
inline const QString kPasswordLength = QStringLiteral("PasswordLength");
inline const QString kUseUpperCase = QStringLiteral("UseUpperCase");
inline const QString kUseLowerCase = QStringLiteral("UseLowerCase");
inline const QString kUseDigits = QStringLiteral("UseDigits");
inline const QString kCodePage = QStringLiteral("CodePage");
inline const QString kOrganisation = QStringLiteral("Cfl");
inline const QString kWindowGeometry = QStringLiteral("Window/Geometry");
inline const QString kSplitterState = QStringLiteral("Window/Splitter");
inline const QString kRecentSafes = QStringLiteral("Window/RecentSafes");
} // namespace SettingsKey

// How the main window looked when it closed, and the safes opened last (paths only).
// Kept in the same store, apart from the six values above.
struct WindowRecord
{
    QByteArray geometry;
    QByteArray splitter;
    QStringList recentSafes;

    static constexpr int kRecentSafeCount = 6;
    // Puts `path` first, once, and keeps the newest kRecentSafeCount.
    void AddRecentSafe(const QString &path);
};

WindowRecord LoadWindowSettings();
void SaveWindowSettings(const WindowRecord &record);

// Reads the store over the defaults: a missing store or value keeps its default; a path
// longer than 259 units is cut.
SettingsRecord LoadSettings();
// Writes all six values.
void SaveSettings(const SettingsRecord &record);

// The folder of the program's own file, ending with the path separator.
QString ModuleDirectory();
