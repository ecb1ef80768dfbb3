#include "session/Settings.h"

#include <QCoreApplication>
#include <QSettings>

#include <memory>

namespace {

// The per-user store with no application name, so it is the organisation's own file
// (Cfl.conf) or key (Software\Cfl). Only the user's store counts: a system-wide one
// must not leak into what the user set.
std::unique_ptr<QSettings> OpenStore()
{
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             SettingsKey::kOrganisation);
    store->setFallbacksEnabled(false);
    return store;
}

// Overwrites the target only when the store holds the value as a number.
void ReadUnsigned(const QSettings &store, const QString &key, quint32 *target)
{
    const QVariant value = store.value(key);
    if (!value.isValid())
        return;
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (ok)
        *target = number;
}

void ReadInt(const QSettings &store, const QString &key, int *target)
{
    const QVariant value = store.value(key);
    if (!value.isValid())
        return;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        *target = number;
}

} // namespace

CodePage SettingsRecord::EffectiveCodePage() const
{
    return CodePageFromNumber(codePage).value_or(kDefaultCodePage);
}

SettingsRecord LoadSettings()
{
    SettingsRecord record;
    const std::unique_ptr<QSettings> store = OpenStore();
    const QVariant fileName = store->value(SettingsKey::kFileName);
    if (fileName.isValid())
        record.fileName = fileName.toString().left(SettingsRecord::kMaximumPathLength);
    ReadUnsigned(*store, SettingsKey::kPasswordLength, &record.generator.length);
    ReadUnsigned(*store, SettingsKey::kUseUpperCase, &record.generator.useUpperCase);
    ReadUnsigned(*store, SettingsKey::kUseLowerCase, &record.generator.useLowerCase);
    ReadUnsigned(*store, SettingsKey::kUseDigits, &record.generator.useDigits);
    ReadInt(*store, SettingsKey::kCodePage, &record.codePage);
    return record;
}

void SaveSettings(const SettingsRecord &record)
{
    // Stored as they are: the generator brings odd values into range when it uses them.
    const std::unique_ptr<QSettings> store = OpenStore();
    store->setValue(SettingsKey::kFileName, record.fileName);
    store->setValue(SettingsKey::kPasswordLength, record.generator.length);
    store->setValue(SettingsKey::kUseUpperCase, record.generator.useUpperCase);
    store->setValue(SettingsKey::kUseLowerCase, record.generator.useLowerCase);
    store->setValue(SettingsKey::kUseDigits, record.generator.useDigits);
    store->setValue(SettingsKey::kCodePage, record.codePage);
    store->sync();
}

void WindowRecord::AddRecentSafe(const QString &path)
{
    if (path.isEmpty())
        return;
    recentSafes.removeAll(path);
    recentSafes.prepend(path);
    while (recentSafes.size() > kRecentSafeCount)
        recentSafes.removeLast();
}

WindowRecord LoadWindowSettings()
{
    const std::unique_ptr<QSettings> store = OpenStore();
    WindowRecord record;
    record.geometry = store->value(SettingsKey::kWindowGeometry).toByteArray();
    record.splitter = store->value(SettingsKey::kSplitterState).toByteArray();
    const QStringList recent = store->value(SettingsKey::kRecentSafes).toStringList();
    for (auto it = recent.crbegin(); it != recent.crend(); ++it)
        record.AddRecentSafe(it->left(SettingsRecord::kMaximumPathLength));
    return record;
}

void SaveWindowSettings(const WindowRecord &record)
{
    const std::unique_ptr<QSettings> store = OpenStore();
    store->setValue(SettingsKey::kWindowGeometry, record.geometry);
    store->setValue(SettingsKey::kSplitterState, record.splitter);
    store->setValue(SettingsKey::kRecentSafes, record.recentSafes);
    store->sync();
}

QString ModuleDirectory()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}
