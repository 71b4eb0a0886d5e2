#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class CatalogueTarget;

// The files a run writes piece by piece. The page being filled stays open
// between models; the first failure is kept, and every later write is refused.
class CataloguePageFiles {
public:
    explicit CataloguePageFiles(CatalogueTarget& target) : m_target(target) {}
    ~CataloguePageFiles() { close(); }
    CataloguePageFiles(const CataloguePageFiles&) = delete;
    CataloguePageFiles& operator=(const CataloguePageFiles&) = delete;

    // Writes `bytes` as the new content of `path`, which goes into the
    // target's record first.
    bool create(const QString& path, const QByteArray& bytes);
    bool append(const QString& path, const QByteArray& bytes) { return write(path, bytes, QIODevice::Append); }
    bool isOpen(const QString& path) const { return m_file.isOpen() && m_path == path; }
    bool close();
    const Failure& failure() const { return m_failure; }

private:
    bool write(const QString& path, const QByteArray& bytes, QIODevice::OpenModeFlag mode);
    void record(int error);

    CatalogueTarget& m_target;
    QFile m_file;
    QString m_path;
    Failure m_failure;
};
