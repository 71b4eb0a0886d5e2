#pragma once

#include "preview/PreviewMesh.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <list>
#include <memory>

// Meshes read once and kept while their file stays the same (modification
// time and size), so that a catalogue run does not read a mesh that many
// models share again for each of them. The cache keeps what fits into its
// budget of bytes and lets the meshes used longest ago go first; a mesh in
// use by a preview stays alive with it, whatever the cache drops.
class MeshCache {
public:
    static constexpr qint64 kDefaultBudget = 64ll * 1024 * 1024;

    explicit MeshCache(qint64 byteBudget = kDefaultBudget);

    // The drawable form of the mesh file at `path` (native; resolved without
    // regard to case). Null, with an English reason in `why`, when it cannot
    // be read; such a failure is kept as well until the file changes.
    std::shared_ptr<const PreviewMesh> mesh(const QString& path, QString* why = nullptr);

    // The cache the previews of the program share.
    static MeshCache& shared();

    void clear();
    qint64 bytes() const;
    int entries() const;
    // How often a mesh file was read (and not taken from the cache).
    qint64 reads() const;

private:
    struct Entry {
        QString key;
        QDateTime modified;
        qint64 fileSize = 0;
        std::shared_ptr<const PreviewMesh> mesh;
        QString failure;
        qint64 bytes = 0;
    };
    using Order = std::list<Entry>;  // the most recently used first

    void evict();

    mutable QMutex m_mutex;
    qint64 m_budget;
    qint64 m_bytes = 0;
    qint64 m_reads = 0;
    Order m_order;
    QHash<QString, Order::iterator> m_index;
};
