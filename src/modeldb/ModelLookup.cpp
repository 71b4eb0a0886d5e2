#include "modeldb/ModelLookup.h"

#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"
#include "support/TextCompare.h"

#include <QVariant>
#include <algorithm>

namespace ModelLookup {

namespace {

// The models and meshes whose keys end in a given text (the length of the text, the text, twice).
const QString kSameEnd = DatabaseSchema::sql(
    "SELECT {gsbfiles.gsbfile}, {gsbfiles.gsbfile_key} FROM {gsbfiles} WHERE substr({gsbfiles.gsbfile_key}, -?) = ? "
    "UNION SELECT {mod2files.mod2file}, {mod2files.mod2file_key} FROM {mod2files} "
    "WHERE substr({mod2files.mod2file_key}, -?) = ?");

}  // namespace

QStringList sameFileName(clsADO& database, const QString& path)
{
    QString normal = path;
    normal.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString fileName = normal.mid(normal.lastIndexOf(QLatin1Char('\\')) + 1);
    if (fileName.isEmpty())
        return {};
    // The keys are the paths folded as the build folds them, so the end of
    // a key is compared byte for byte: no pattern, no escapes.
    const QString tail = TextCompare::caseKey(QStringLiteral("\\") + fileName);
    QString own = TextCompare::caseKey(normal);
    if (!own.startsWith(QLatin1Char('\\')))
        own.prepend(QLatin1Char('\\'));
    const QVariantList parameters{tail.size(), tail, tail.size(), tail};
    if (!database.execute(kSameEnd, parameters))
        return {};
    QStringList found;
    const QList<QVariantList> columns = database.GetRows();
    if (columns.size() >= 2) {
        for (qsizetype row = 0; row < columns[0].size(); ++row) {
            QString key = columns[1][row].toString();
            if (!key.startsWith(QLatin1Char('\\')))
                key.prepend(QLatin1Char('\\'));
            if (key != own)
                found.append(columns[0][row].toString());
        }
    }
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    found.removeDuplicates();
    return found;
}

}  // namespace ModelLookup
