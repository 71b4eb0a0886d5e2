#pragma once

#include <QDir>
#include <QString>

// How the catalogue names its files: paths below the target folder made from
// names that may carry Windows separators, and paths as the messages show them.
namespace CataloguePaths {

// `name` below `folder`, whichever separators `folder` was given with.
inline QString below(const QString& folder, const QString& name)
{
    return QDir(QDir::fromNativeSeparators(folder)).filePath(name);
}

// `path` as the user's system writes it.
inline QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace CataloguePaths
