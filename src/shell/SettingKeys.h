#pragma once

#include "support/SettingsStore.h"

#include <QString>

// One key of the settings table with the text that stands for its default.
struct SettingKey {
    QString section;
    QString key;
    QString defaultText;
};

// Every key the program stores. "DB"/"path" has no fixed default: it is the
// program's data folder, see databaseFolder().
namespace SettingKeys {
inline const SettingKey Tab{QStringLiteral("Settings"), QStringLiteral("Tab"), QStringLiteral("1")};
inline const SettingKey OnTop{QStringLiteral("Settings"), QStringLiteral("OnTop"), QStringLiteral("0")};
inline const SettingKey EepVersion{QStringLiteral("Settings"), QStringLiteral("EEPversion"), QStringLiteral("Auto")};
inline const SettingKey AnzahlWinkel{QStringLiteral("Gleisverb"), QStringLiteral("Anzahl_Winkel"), QStringLiteral("1")};
inline const SettingKey Qualitaet{QStringLiteral("Modellkatalog"), QStringLiteral("Qualität"), QStringLiteral("100")};
inline const SettingKey Achsen{QStringLiteral("Modellkatalog"), QStringLiteral("Achsen"), QStringLiteral("0")};
inline const SettingKey KatalogUpdate{QStringLiteral("Modellkatalog"), QStringLiteral("Update"), QStringLiteral("0")};
inline const SettingKey Licht{QStringLiteral("Modellkatalog"), QStringLiteral("Licht"), QStringLiteral("0")};
inline const SettingKey Bilder{QStringLiteral("Modellkatalog"), QStringLiteral("Bilder"), QStringLiteral("1")};
inline const SettingKey Katalog1{QStringLiteral("Modellkatalog"), QStringLiteral("Katalog1"), QStringLiteral("1")};
inline const SettingKey Katalog2{QStringLiteral("Modellkatalog"), QStringLiteral("Katalog2"), QStringLiteral("1")};
inline const SettingKey Abfrage{QStringLiteral("DB"), QStringLiteral("Abfrage"), QStringLiteral("True")};
inline const SettingKey DbUpdate{QStringLiteral("DB"), QStringLiteral("Update"), QStringLiteral("0")};
// Where the main window stood when it was last moved, in pixels; none stored
// lets the window system place it.
inline const SettingKey WindowLeft{QStringLiteral("Settings"), QStringLiteral("Left"), QString()};
inline const SettingKey WindowTop{QStringLiteral("Settings"), QStringLiteral("Top"), QString()};
// The maker's home page that the logo opens and the label below it names.
// There is no public one yet: empty, the logo is only a picture.
inline const SettingKey HomePage{QStringLiteral("Settings"), QStringLiteral("Homepage"), QString()};
inline const SettingKey DbPath{QStringLiteral("DB"), QStringLiteral("path"), QString()};
// The password every reader and writer of the model database uses; never shown.
inline const SettingKey DbPassword{QStringLiteral("DB"), QStringLiteral("password"), QStringLiteral("Rb/9*dL&4?xz0q")};
inline const SettingKey ObjKopieren0{QStringLiteral("Kopieren"), QStringLiteral("Obj_Kopieren0"), QStringLiteral("1")};
inline const SettingKey ObjKopieren1{QStringLiteral("Kopieren"), QStringLiteral("Obj_Kopieren1"), QStringLiteral("1")};

QString read(const SettingsStore& store, const SettingKey& key);
void write(SettingsStore& store, const SettingKey& key, const QString& value);

// The stored integer when it converts and lies in [lowest, highest], else the default.
qint32 readInt(const SettingsStore& store, const SettingKey& key, qint32 lowest, qint32 highest);
// The stored boolean when it converts, else the default.
bool readBool(const SettingsStore& store, const SettingKey& key);

// The folder of the model database: "DB"/"path", by default the program's data folder.
QString databaseFolder(const SettingsStore& store, const QString& commonAppData);
}  // namespace SettingKeys
