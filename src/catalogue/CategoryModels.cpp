/*
 * Parses the category list once, on construction, and answers each lookup from the sections kept
 * in memory.
 */
#include "catalogue/CategoryModels.h"

#include "support/EepPath.h"
#include "support/INI_Dateien.h"

#include <QHash>

CategoryModels::CategoryModels(const QString& resourceFolder)
{
    // The error number and text are not looked at: a file that gives no sections simply makes
    // files() return an empty list.
    qint32 errorNumber = 0;
    QString errorText;
    m_file.IniFileRead(EepPath::toNative(resourceFolder, QStringLiteral("\\Categories\\Models.ini")), errorNumber,
                       errorText);
}

QStringList CategoryModels::files(const QString& name) const
{
    for (const clsIniFile::Section& section : m_file.sections()) {
        if (section.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The section is read once, not searched again for every key.
        QHash<QString, QString> values;
        for (const clsIniFile::Profile& profile : section.Profiles) {
            const QString key = profile.Key.toUpper();
            if (!values.contains(key))
                values.insert(key, profile.Value);
        }
        QStringList files;
        files.reserve(section.Profiles.size());
        // The number of keys sets the length, not their names: with only File0000 and File0002, j
        // takes 0 and 1, so the second entry is "".
        for (qsizetype j = 0; j < section.Profiles.size(); ++j) {
            QString value = values.value(QStringLiteral("FILE%1").arg(j, 4, 10, QLatin1Char('0')));
            files.append(TrimIniValue(value).mid(1));
        }
        return files;
    }
    return {};
}
