#include "session/Settings.h"

#include <QCoreApplication>
#include <QSettings>

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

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

// The number a stored whole number comes nearest to within 0 to 2^32 - 1, however many
// digits it has: a larger one gives the largest, a negative one `negative`. None for a text
// that is no whole number.
std::optional<quint32> NearestUnsigned(const QVariant &value, quint32 negative)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*([+-]?)0*(\\d+)\\s*$"));
    const QRegularExpressionMatch match = wholeNumber.match(value.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const QString digits = match.captured(2);
    if (match.captured(1) == QStringLiteral("-"))
        return digits == QStringLiteral("0") ? 0 : negative;
    bool ok = false;
    const qulonglong number = digits.size() <= 19 ? digits.toULongLong(&ok) : 0;
    if (!ok || number > std::numeric_limits<quint32>::max())
        return std::numeric_limits<quint32>::max();
    return static_cast<quint32>(number);
}

// Overwrites the target only when the store holds the value as a number.
void ReadUnsigned(const QSettings &store, const QString &key, quint32 *target, quint32 negative)
{
    const QVariant value = store.value(key);
    if (!value.isValid())
        return;
    if (const std::optional<quint32> number = NearestUnsigned(value, negative))
        *target = *number;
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

// The generator's settings kept beside the four it has always had; each missing one keeps
// its default, and the generator brings odd values into range when it uses them.
void ReadGeneratorExtras(const QSettings &store, GeneratorSettings *generator)
{
    generator->useSymbols = store.value(SettingsKey::kUseSymbols, generator->useSymbols).toBool();
    generator->symbols = store.value(SettingsKey::kSymbols, generator->symbols).toString();
    generator->excludeLookAlikes
        = store.value(SettingsKey::kExcludeLookAlikes, generator->excludeLookAlikes).toBool();
    generator->eachClass = store.value(SettingsKey::kEachClass, generator->eachClass).toBool();
    const bool passphrase = store.value(SettingsKey::kPassphrase, false).toBool();
    generator->kind = passphrase ? GeneratorKind::Passphrase : GeneratorKind::Characters;
    ReadUnsigned(store, SettingsKey::kWordCount, &generator->wordCount, 0);
    generator->wordSeparator
        = store.value(SettingsKey::kWordSeparator, generator->wordSeparator).toString();
}

void WriteGeneratorExtras(QSettings &store, const GeneratorSettings &generator)
{
    store.setValue(SettingsKey::kUseSymbols, generator.useSymbols);
    store.setValue(SettingsKey::kSymbols, generator.symbols);
    store.setValue(SettingsKey::kExcludeLookAlikes, generator.excludeLookAlikes);
    store.setValue(SettingsKey::kEachClass, generator.eachClass);
    store.setValue(SettingsKey::kPassphrase, generator.kind == GeneratorKind::Passphrase);
    store.setValue(SettingsKey::kWordCount, generator.wordCount);
    store.setValue(SettingsKey::kWordSeparator, generator.wordSeparator);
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
    // A negative length comes nearest to the shortest; a negative switch is not zero, so on.
    ReadUnsigned(*store, SettingsKey::kPasswordLength, &record.generator.length, 0);
    ReadUnsigned(*store, SettingsKey::kUseUpperCase, &record.generator.useUpperCase, 1);
    ReadUnsigned(*store, SettingsKey::kUseLowerCase, &record.generator.useLowerCase, 1);
    ReadUnsigned(*store, SettingsKey::kUseDigits, &record.generator.useDigits, 1);
    ReadGeneratorExtras(*store, &record.generator);
    ReadInt(*store, SettingsKey::kCodePage, &record.codePage);
    // A switch like the generator's: stored as 0 or 1, and any other number counts as on.
    quint32 strong = 0;
    ReadUnsigned(*store, SettingsKey::kStrongNewSafes, &strong, 1);
    record.strongNewSafes = strong != 0;
    ReadUnsigned(*store, SettingsKey::kLockMinutes, &record.lockMinutes, 0);
    record.lockMinutes = std::min(record.lockMinutes, SettingsRecord::kMostLockMinutes);
    record.keepOldPasswords = store->value(SettingsKey::kKeepOldPasswords, false).toBool();
    record.breachList = store->value(SettingsKey::kBreachList).toString();
    record.keyringEnabled = store->value(SettingsKey::kKeyringEnabled, false).toBool();
    record.keyringSaveAtOnce = store->value(SettingsKey::kKeyringSaveAtOnce, false).toBool();
    const QString category = store->value(SettingsKey::kKeyringCategory).toString().trimmed();
    if (!category.isEmpty())
        record.keyringCategory = category;
    record.keyringAllowedPrograms
        = store->value(SettingsKey::kKeyringAllowedPrograms).toStringList();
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
    WriteGeneratorExtras(*store, record.generator);
    store->setValue(SettingsKey::kCodePage, record.codePage);
    store->setValue(SettingsKey::kStrongNewSafes, record.strongNewSafes ? 1u : 0u);
    store->setValue(SettingsKey::kLockMinutes, record.lockMinutes);
    store->setValue(SettingsKey::kKeepOldPasswords, record.keepOldPasswords);
    store->setValue(SettingsKey::kBreachList, record.breachList);
    store->setValue(SettingsKey::kKeyringEnabled, record.keyringEnabled);
    store->setValue(SettingsKey::kKeyringSaveAtOnce, record.keyringSaveAtOnce);
    store->setValue(SettingsKey::kKeyringCategory, record.keyringCategory);
    store->setValue(SettingsKey::kKeyringAllowedPrograms, record.keyringAllowedPrograms);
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
