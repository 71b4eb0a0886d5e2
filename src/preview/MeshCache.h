#pragma once

#include "preview/PreviewMesh.h"
#include "support/Expected.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

// Meshes read once and kept while their file stays the same (modification
// time and size), so that a catalogue run does not read a mesh that many
// models share again for each of them. The cache keeps what fits into its
// budget of bytes and lets the meshes used longest ago go first; a mesh in
// use by a preview stays alive with it, whatever the cache drops.
//
// The catalogue's painter threads share one cache: a file is read outside
// the cache's lock, so a lookup is never held up by the reading of another
// mesh, and a thread that misses a mesh another thread is reading at that
// moment waits for that read and takes its result instead of reading the
// file again.
class MeshCache {
public:
    static constexpr qint64 kDefaultBudget = 64ll * 1024 * 1024;

    // A mesh, or why the file gives none; a mesh handed out is never null.
    using Mesh = Expected<std::shared_ptr<const PreviewMesh>>;
    // Reads the mesh file at a resolved path: the mesh, or why not.
    using Reader = std::function<Mesh(const QString& path)>;

    // Without a reader, the files are read with readFile.
    explicit MeshCache(qint64 byteBudget = kDefaultBudget, Reader reader = {});

    static Mesh readFile(const QString& path);

    // The drawable form of the mesh file at `path` (native; resolved without
    // regard to case), or why it cannot be read; such a failure is kept as
    // well until the file changes.
    Mesh mesh(const QString& path);

    // The cache the previews of the program share.
    static MeshCache& shared();

    void clear();
    qint64 bytes() const;
    int entries() const;
    // How often a mesh file was read (and not taken from the cache).
    qint64 reads() const;
    // How often a lookup waited for the read of its mesh by another thread.
    qint64 waitsForReads() const;

private:
    struct Entry {
        QString key;
        QDateTime modified;
        qint64 fileSize = 0;
        std::shared_ptr<const PreviewMesh> mesh;
        Failure failure;  // when there is no mesh
        qint64 bytes = 0;

        Mesh result() const { return mesh ? Mesh(mesh) : Mesh(failure); }
    };
    using Order = std::list<Entry>;  // the most recently used first
    // A read under way, outside the lock; those who miss the same file wait for it.
    struct Pending {
        QDateTime modified;
        qint64 fileSize = 0;
        bool done = false;
        std::shared_ptr<const PreviewMesh> mesh;
        Failure failure;

        Mesh result() const { return mesh ? Mesh(mesh) : Mesh(failure); }
    };

    // The entry of the file as it is now; drops what it holds of an older state of the file.
    const Entry* findLocked(const Entry& wanted);
    void read(Entry& entry, Pending& pending, std::unique_lock<std::mutex>& lock);
    void insertLocked(Entry entry);
    void evict();

    // Standard ones, whose waits ThreadSanitizer follows.
    mutable std::mutex m_mutex;
    std::condition_variable m_readDone;
    qint64 m_budget;
    Reader m_reader;
    qint64 m_bytes = 0;
    qint64 m_reads = 0;
    qint64 m_waits = 0;
    Order m_order;
    QHash<QString, Order::iterator> m_index;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
};
