#pragma once

#include "modeldb/BuildFileReader.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Reads, digests and parses the files of a build pass on a thread of its
// own, ahead of the database work, which takes the results in the order the
// files were added. Files can be added while the scan still finds them, so
// that reading starts at once. Files travel in chunks, so that the threads
// meet once per chunk, not once per file; and when the database work would
// have to wait for the next chunk, it reads one of the chunks still to come
// itself, so that both processor cores read.
//
// Without a thread, each file is read when it is taken: the same results,
// one after the other.
class FilePrefetcher {
public:
    struct Request {
        QString path;         // native
        QString knownDigest;  // null when the database holds none
    };

    FilePrefetcher(BuildFileKind kind, bool threaded);
    // Stops the thread after the chunk it is reading.
    ~FilePrefetcher();
    FilePrefetcher(const FilePrefetcher&) = delete;
    FilePrefetcher& operator=(const FilePrefetcher&) = delete;

    // The next file to read.
    void add(Request request);
    // No more files follow.
    void finish();
    // The data of the next file, in the order the files were added; empty
    // data when every added file was taken.
    BuildFileData takeNext();

    static constexpr size_t kChunk = 64;
    // How many results may wait to be taken. The scan adds files faster than
    // they are read, and the results of an update hold little more than a
    // digest, so the thread may read well ahead.
    static constexpr size_t kWindow = 16384;

private:
    using Chunk = std::vector<BuildFileData>;
    void handOver();
    void work();
    // Takes the next requests off the queue; the lock is held.
    std::vector<Request> takeRequests(size_t& sequence);
    Chunk read(const std::vector<Request>& requests) const;

    const BuildFileKind m_kind;
    const bool m_threaded;
    std::vector<Request> m_adding;  // not yet handed over
    std::deque<Request> m_plain;    // without a thread: the files not yet taken
    Chunk m_taking;
    size_t m_takingAt = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Request> m_requests;
    size_t m_nextRequested = 0;  // sequence number of the next chunk taken off the queue
    size_t m_nextTaken = 0;      // sequence number of the chunk the database work needs next
    std::map<size_t, Chunk> m_ready;
    size_t m_ahead = 0;  // results read or being read, not yet taken
    bool m_finished = false;
    bool m_stop = false;
    std::thread m_thread;
};
