/*
 * Queues file requests and returns their parsed data in the same order, with the reading shared
 * between a worker thread and the caller. Requests gather in m_adding without a lock, pass in
 * chunks to m_requests under m_mutex, and come back through m_ready, keyed by a sequence number
 * that restores their order. add(), finish() and takeNext() must be called from one thread, since
 * m_adding, m_taking and m_takingAt have no guard.
 */
#include "modeldb/FilePrefetcher.h"

#include "support/FileBytes.h"

FilePrefetcher::FilePrefetcher(BuildFileKind kind, bool threaded) : m_kind(kind), m_threaded(threaded)
{
    if (m_threaded)
        m_thread = std::thread([this] { work(); });
}

FilePrefetcher::~FilePrefetcher()
{
    if (!m_thread.joinable())
        return;
    {
        // The flag is set under the mutex so that the thread cannot miss it between testing its
        // condition and going to sleep; join() would then wait forever.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void FilePrefetcher::add(Request request)
{
    if (!m_threaded) {
        m_plain.push_back(std::move(request));
        return;
    }
    m_adding.push_back(std::move(request));
    if (m_adding.size() >= kChunk)
        handOver();
}

void FilePrefetcher::finish()
{
    if (!m_threaded)
        return;
    handOver();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

void FilePrefetcher::handOver()
{
    if (m_adding.empty())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (Request& request : m_adding)
            m_requests.push_back(std::move(request));
    }
    m_adding.clear();
    m_changed.notify_all();
}

// Number and requests are taken under one lock, so the sequence follows the order of add(). Both
// callers make sure that the queue is not empty: an empty chunk would use up a number and leave
// takeNext() nothing to return.
std::vector<FilePrefetcher::Request> FilePrefetcher::takeRequests(size_t& sequence)
{
    std::vector<Request> requests;
    while (!m_requests.empty() && requests.size() < kChunk) {
        requests.push_back(std::move(m_requests.front()));
        m_requests.pop_front();
    }
    sequence = m_nextRequested++;
    m_ahead += requests.size();
    return requests;
}

FilePrefetcher::Chunk FilePrefetcher::read(const std::vector<Request>& requests) const
{
    Chunk chunk;
    chunk.reserve(requests.size());
    // The files of a chunk come in the scan's order, most of them from one folder.
    FileBytes::ReadFolder folder;
    QByteArray buffer;
    for (const Request& request : requests)
        chunk.push_back(BuildFileReader::read(request.path, m_kind, request.knownDigest, &folder, &buffer));
    return chunk;
}

BuildFileData FilePrefetcher::takeNext()
{
    if (!m_threaded) {
        if (m_plain.empty())
            return BuildFileData();
        const Request request = std::move(m_plain.front());
        m_plain.pop_front();
        return BuildFileReader::read(request.path, m_kind, request.knownDigest);
    }
    if (m_takingAt == m_taking.size()) {
        // Fewer than 64 requests may still sit in m_adding; without this call, a take could wait
        // for files that were added but not queued.
        handOver();
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            const auto next = m_ready.find(m_nextTaken);
            if (next != m_ready.end()) {
                m_taking = std::move(next->second);
                m_ready.erase(next);
                m_ahead -= m_taking.size();
                ++m_nextTaken;
                m_takingAt = 0;
                break;
            }
            if (!m_requests.empty()) {
                // Rather than wait for the chunk the thread is reading, read the one after it.
                size_t sequence = 0;
                const std::vector<Request> requests = takeRequests(sequence);
                lock.unlock();
                Chunk chunk = read(requests);
                lock.lock();
                m_ready.emplace(sequence, std::move(chunk));
                continue;
            }
            // Equal counters mean that the thread is not still reading a chunk. finish() must come
            // before a take that may run past the last file, as only then does the loop end here.
            if (m_finished && m_nextTaken == m_nextRequested)
                return BuildFileData();
            m_changed.wait(lock);
        }
        lock.unlock();
        // m_ahead has dropped, and the thread may be asleep at a full window.
        m_changed.notify_all();
    }
    return std::move(m_taking[m_takingAt++]);
}

void FilePrefetcher::work()
{
    for (;;) {
        size_t sequence = 0;
        std::vector<Request> requests;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The window is tested before a chunk is taken, so with 16383 results ahead another 64
            // can still start, 16447 in all.
            m_changed.wait(lock,
                           [this] { return m_stop || (m_ahead < kWindow && (!m_requests.empty() || m_finished)); });
            if (m_stop || m_requests.empty())
                return;
            requests = takeRequests(sequence);
        }
        Chunk chunk = read(requests);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ready.emplace(sequence, std::move(chunk));
        }
        m_changed.notify_all();
    }
}
