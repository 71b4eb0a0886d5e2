#include "preview/MeshCache.h"

#include "formats/m_MOD2.h"
#include "preview/ModelFiles.h"
#include "support/EepPath.h"

#include <QFileInfo>

namespace {

// What an entry costs besides its mesh: the path, the failure text, the links.
qint64 entryOverhead(const QString& key, const QString& failure)
{
    return 256 + 2 * (key.size() + failure.size());
}

}  // namespace

MeshCache::MeshCache(qint64 byteBudget) : m_budget(byteBudget) {}

MeshCache& MeshCache::shared()
{
    static MeshCache cache;
    return cache;
}

std::shared_ptr<const PreviewMesh> MeshCache::mesh(const QString& path, QString* why)
{
    const QString key = EepPath::resolveCaseInsensitive(path);
    const QFileInfo info(key);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 fileSize = info.exists() ? info.size() : -1;

    QMutexLocker lock(&m_mutex);
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        const Order::iterator entry = found.value();
        if (entry->modified == modified && entry->fileSize == fileSize) {
            m_order.splice(m_order.begin(), m_order, entry);
            if (!entry->mesh && why)
                *why = entry->failure;
            return entry->mesh;
        }
        m_bytes -= entry->bytes;
        m_order.erase(entry);
        m_index.erase(found);
    }

    ++m_reads;
    Entry entry;
    entry.key = key;
    entry.modified = modified;
    entry.fileSize = fileSize;
    Mod2File file;
    if (ModelFiles::readMesh(key, file, &entry.failure))
        entry.mesh = std::make_shared<const PreviewMesh>(PreviewMesh::fromMod2(file));
    else if (why)
        *why = entry.failure;
    entry.bytes = entryOverhead(key, entry.failure) + (entry.mesh ? entry.mesh->byteSize() : 0);
    std::shared_ptr<const PreviewMesh> result = entry.mesh;
    // A file that does not exist is not kept: it may appear at any moment.
    if (fileSize >= 0 && entry.bytes <= m_budget) {
        m_bytes += entry.bytes;
        m_order.push_front(std::move(entry));
        m_index.insert(key, m_order.begin());
        evict();
    }
    return result;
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
    QMutexLocker lock(&m_mutex);
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
}

qint64 MeshCache::bytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

int MeshCache::entries() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_order.size());
}

qint64 MeshCache::reads() const
{
    QMutexLocker lock(&m_mutex);
    return m_reads;
}
