/*
 * Reads and writes settings through a QSettings object opened afresh for each call, so the class
 * holds no state and caches nothing itself. Section and key are joined into one QSettings path,
 * and changes are synced before the call returns.
 */
#include "support/SettingsStore.h"

#include <QSettings>

namespace {

QSettings openSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::organisationName(),
                     SettingsStore::applicationName());
}

QString settingsKey(const QString& section, const QString& key)
{
    // QSettings takes the slash as its group separator, so the section becomes a group.
    return section + QLatin1Char('/') + key;
}

}  // namespace

SettingsStore::SettingsStore() = default;

QString SettingsStore::SettingRead(const QString& section, const QString& key, const QString& defaultValue) const
{
    QSettings settings = openSettings();
    const QVariant value = settings.value(settingsKey(section, key));
    // Only a missing entry gives the default; a stored empty text is returned as it is.
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void SettingsStore::SettingWrite(const QString& section, const QString& key, const QString& value)
{
    QSettings settings = openSettings();
    const QString name = settingsKey(section, key);
    // The window writes back every value it restores at start-up; each write
    // rewrites and syncs the whole file, so a value already stored is left be.
    const QVariant stored = settings.value(name);
    // The type is compared too, so a number in the registry is replaced by text even when both
    // read the same.
    if (stored.isValid() && stored.typeId() == QMetaType::QString && stored.toString() == value)
        return;
    settings.setValue(name, value);
    settings.sync();
}

void SettingsStore::SettingDelete(const QString& section, const QString& key)
{
    QSettings settings = openSettings();
    // QSettings also removes any entries grouped below this key.
    settings.remove(settingsKey(section, key));
    settings.sync();
}

void SettingsStore::SettingsDeleteAll()
{
    QSettings settings = openSettings();
    settings.clear();
    settings.sync();
}

QString SettingsStore::location() const
{
    return openSettings().fileName();
}
