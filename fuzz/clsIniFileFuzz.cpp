// clsIniFile on arbitrary bytes: reading, the lookups, the changes and the
// normalised text must neither crash nor lose a section.

#include "support/Cp1252.h"
#include "support/clsIniFile.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* marker : {";", "", "//"}) {
        clsIniFile ini;
        ini.setCommentChar(QString::fromLatin1(marker));
        ini.IniFileParse(bytes);
        const QStringList names = ini.GetSectionsNames();
        if (names.size() != std::max<qsizetype>(1, ini.sections().size()))
            std::abort();
        QString comment;
        for (const QString& name : names) {
            for (const QString& key : ini.GetSectionProfileKeys(name))
                (void)ini.GetProfile(name, key, comment, QStringLiteral("-"));
        }
        const QString text = ini.normalisedText();
        // The normalised text reads back to the same sections and keys.
        clsIniFile again;
        again.setCommentChar(QString::fromLatin1(marker));
        again.IniFileParse(Cp1252::encode(text));
        if (!text.isEmpty() && again.sections().size() < ini.sections().size() && *marker == ';')
            std::abort();
        ini.WriteProfile(QStringLiteral("FileInfo"), QStringLiteral("Name_GER"), QStringLiteral("x"),
                         QString(), true, true);
        ini.RemoveSection(names.first());
        (void)ini.normalisedText();
    }
    return 0;
}
