/*
 * Reads and writes settings as text and converts them on the way out. The typed readers go through
 * read(), so a missing key and an unusable value both end at the key's default.
 */
#include "shell/SettingKeys.h"

#include "shell/EepInstallation.h"
#include "support/SettingValue.h"

namespace SettingKeys {

QString read(const SettingsStore& store, const SettingKey& key)
{
    return store.SettingRead(key.section, key.key, key.defaultText);
}

void write(SettingsStore& store, const SettingKey& key, const QString& value)
{
    store.SettingWrite(key.section, key.key, value);
}

qint32 readInt(const SettingsStore& store, const SettingKey& key, qint32 lowest, qint32 highest)
{
    const qint32 fallback = SettingValue::toInt(key.defaultText).value_or(lowest);
    const std::optional<qint32> value = SettingValue::toInt(read(store, key));
    // A value out of range gives the default, not the nearest limit: with default "1" and limits 0
    // to 5, a stored 9 gives 1.
    if (!value || *value < lowest || *value > highest)
        return fallback;
    return *value;
}

bool readBool(const SettingsStore& store, const SettingKey& key)
{
    const bool fallback = SettingValue::toBool(key.defaultText).value_or(false);
    return SettingValue::toBool(read(store, key)).value_or(fallback);
}

QString databaseFolder(const SettingsStore& store, const QString& commonAppData)
{
    // Bypasses read(), because this default depends on `commonAppData`.
    return store.SettingRead(DbPath.section, DbPath.key, EepInstallation::programDataFolder(commonAppData));
}

}  // namespace SettingKeys
