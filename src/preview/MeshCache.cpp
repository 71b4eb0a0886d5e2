#include "preview/MeshCache.h"

#include "formats/m_MOD2.h"
#include "preview/ModelFiles.h"
#include "support/EepPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What an entry costs besides its mesh: the path, the failure texts, the links.
qint64 entryOverhead(const QString& key, const Failure& failure)
{
    return 256 + 2 * (key.size() + failure.german().size() + failure.english().size());
}

}  // namespace

MeshCache::MeshCache(qint64 byteBudget, Reader reader)
    : m_budget(byteBudget), m_reader(reader ? std::move(reader) : Reader(&MeshCache::readFile))
{
}

MeshCache& MeshCache::shared()
{
    static MeshCache cache;
    return cache;
}

MeshCache::Mesh MeshCache::readFile(const QString& path)
{
    const Expected<Mod2File> file = ModelFiles::readMesh(path);
    if (!file)
        return file.failure();
    return std::make_shared<const PreviewMesh>(PreviewMesh::fromMod2(*file));
}

MeshCache::Mesh MeshCache::mesh(const QString& path)
{
    Entry entry;
    // One look at the file where the path names it as it is, as the
    // preview's lookups give it: its time first, so that the answer to
    // whether it exists comes with it.
    entry.key = QDir::fromNativeSeparators(path);
    QFileInfo info(entry.key);
    QDateTime modified = info.lastModified();
    if (!info.exists()) {
        entry.key = EepPath::resolveCaseInsensitive(path);
        info = QFileInfo(entry.key);
        modified = info.lastModified();
    }
    entry.modified = info.exists() ? modified : QDateTime();
    entry.fileSize = info.exists() ? info.size() : -1;

    std::unique_lock lock(m_mutex);
    for (;;) {
        if (const Entry* found = findLocked(entry))
            return found->result();
        const std::shared_ptr<Pending> pending = m_pending.value(entry.key);
        if (!pending)
            break;
        // Another thread reads this file now: its result, unless the file
        // changed in between (then look again).
        ++m_waits;
        m_readDone.wait(lock, [&] { return pending->done; });
        if (pending->modified == entry.modified && pending->fileSize == entry.fileSize)
            return pending->result();
    }

    const auto pending = std::make_shared<Pending>();
    pending->modified = entry.modified;
    pending->fileSize = entry.fileSize;
    m_pending.insert(entry.key, pending);
    ++m_reads;
    read(entry, *pending, lock);
    Mesh result = entry.result();
    insertLocked(std::move(entry));
    return result;
}

const MeshCache::Entry* MeshCache::findLocked(const Entry& wanted)
{
    const auto found = m_index.constFind(wanted.key);
    if (found == m_index.constEnd())
        return nullptr;
    const Order::iterator entry = found.value();
    if (entry->modified == wanted.modified && entry->fileSize == wanted.fileSize) {
        m_order.splice(m_order.begin(), m_order, entry);
        return &*entry;
    }
    m_bytes -= entry->bytes;
    m_order.erase(entry);
    m_index.erase(found);
    return nullptr;
}

// Reads the file with the lock released, and hands the result to those who
// wait for it, also when the read throws.
void MeshCache::read(Entry& entry, Pending& pending, std::unique_lock<std::mutex>& lock)
{
    struct Finish {
        MeshCache& cache;
        Entry& entry;
        Pending& pending;
        std::unique_lock<std::mutex>& lock;
        ~Finish()
        {
            lock.lock();
            pending.mesh = entry.mesh;
            pending.failure = entry.failure;
            pending.done = true;
            cache.m_pending.remove(entry.key);
            cache.m_readDone.notify_all();
        }
    };
    lock.unlock();
    const Finish finish{*this, entry, pending, lock};
    // Also what a reader that throws leaves for those who wait.
    entry.failure = Failure(QStringLiteral("Das Mesh %1 konnte nicht gelesen werden.").arg(Failure::quoted(entry.key)),
                            QStringLiteral("the mesh could not be read"));
    const Mesh read = m_reader(entry.key);
    if (read.ok() && *read) {
        entry.mesh = *read;
        entry.failure = Failure();
    } else if (!read.ok()) {
        entry.failure = read.failure();
    }
}

void MeshCache::insertLocked(Entry entry)
{
    entry.bytes = entryOverhead(entry.key, entry.failure) + (entry.mesh ? entry.mesh->byteSize() : 0);
    // A file that does not exist is not kept: it may appear at any moment.
    if (entry.fileSize < 0 || entry.bytes > m_budget)
        return;
    // What a lookup of another state of the file put in meanwhile gives way.
    if (const auto old = m_index.constFind(entry.key); old != m_index.constEnd()) {
        m_bytes -= old.value()->bytes;
        m_order.erase(old.value());
        m_index.erase(old);
    }
    const QString key = entry.key;
    m_bytes += entry.bytes;
    m_order.push_front(std::move(entry));
    m_index.insert(key, m_order.begin());
    evict();
}

void MeshCache::evict()
{
    while (m_bytes > m_budget && !m_order.empty()) {
        m_bytes -= m_order.back().bytes;
        m_index.remove(m_order.back().key);
        m_order.pop_back();
    }
}

void MeshCache::clear()
{
    const std::lock_guard lock(m_mutex);
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
}

qint64 MeshCache::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

int MeshCache::entries() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_order.size());
}

qint64 MeshCache::reads() const
{
    const std::lock_guard lock(m_mutex);
    return m_reads;
}

qint64 MeshCache::waitsForReads() const
{
    const std::lock_guard lock(m_mutex);
    return m_waits;
}
