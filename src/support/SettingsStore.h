#pragma once

#include <QString>

// Per-user settings by section and key, every value stored as text.
// Backed by QSettings (organisation "Tannwald", application "Trassomat"):
// the registry on Windows, an INI file below the user's config folder elsewhere.
class SettingsStore {
public:
    SettingsStore();

    QString SettingRead(const QString& section, const QString& key, const QString& defaultValue) const;
    void SettingWrite(const QString& section, const QString& key, const QString& value);
    void SettingDelete(const QString& section, const QString& key);
    void SettingsDeleteAll();

    // Where the settings live, for messages and to tell two sandboxes apart.
    QString location() const;

    static QString organisationName() { return QStringLiteral("Tannwald"); }
    static QString applicationName() { return QStringLiteral("Trassomat"); }
};
