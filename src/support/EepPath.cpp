#include "support/EepPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace EepPath {

namespace {

// The entry of `folder` whose name equals `name` without regard to case, or
// `name` itself; the exact name wins, then the first match in sorted order.
QString matchingEntry(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QString appendComponents(QString path, const QStringList& components)
{
    bool resolving = QFileInfo(path).isDir();
    for (const QString& component : components) {
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        const QString name = resolving ? matchingEntry(path, component) : component;
        path = QDir(path).filePath(name);
        resolving = resolving && QFileInfo(path).isDir();
    }
    return path;
}

}  // namespace

QString toNative(const QString& root, const QString& eepRelative)
{
    QString relative = eepRelative;
    relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return appendComponents(QDir::fromNativeSeparators(root), relative.split(QLatin1Char('\\')));
}

QString resolveCaseInsensitive(const QString& nativePath)
{
    const QString path = QDir::fromNativeSeparators(nativePath);
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    QStringList components = path.split(QLatin1Char('/'));
    QString start;
    if (path.startsWith(QLatin1Char('/'))) {
        start = QStringLiteral("/");
        components.removeFirst();
    } else if (components.size() > 1 && components.first().endsWith(QLatin1Char(':'))) {
        start = components.takeFirst() + QLatin1Char('/');
    } else {
        start = QStringLiteral(".");
    }
    QString resolved = appendComponents(start, components);
    if (start == QLatin1String(".") && resolved.startsWith(QLatin1String("./")))
        resolved.remove(0, 2);
    return resolved;
}

}  // namespace EepPath
