/*
 * Passes models from the run's thread to helper threads through one queue guarded by m_mutex.
 * add() puts a job in, and work(), finish() and add() itself take jobs out through runOne(), which
 * opens the lock while draw() renders and saves. Each thread draws with its own Painter, while the
 * mesh cache, the counters and the failure texts are shared. m_changed signals new jobs, finished
 * jobs and the stop alike, so every wait on it tests its own condition. After the first failed
 * save no further job is accepted or begun.
 */
#include "catalogue/CataloguePictures.h"

#include "preview/ModelPreview.h"
#include "preview/PictureFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

namespace {

// A queue this long for each thread keeps them busy; beyond it the run's
// thread draws too, so that neither waits for the other.
constexpr size_t kQueuePerThread = 4;

}  // namespace

// One thread's preview and picture, kept from model to model as the capture
// window keeps its preview control.
struct CataloguePictures::Painter {
    Painter(MeshCache& meshes, const QString& resourceFolder, EepPath::FolderCache* folders)
        : preview(&meshes), image(kWidth, kHeight, QImage::Format_RGB888)
    {
        preview.setResourceFolder(resourceFolder);
        preview.setFolderCache(folders);
        // A new control's zoom is below the least one, which the first
        // picture then sets.
        preview.setPreviewZoom(0.0);
    }
    ModelPreview preview;
    // Drawn into in the format the JPEG encoder takes without converting:
    // it would convert each line of RGB32 itself, more slowly.
    QImage image;
};

CataloguePictures::CataloguePictures(const QString& resourceFolder, int quality, bool parallel,
                                     EepPath::FolderCache* folders)
    : m_resourceFolder(resourceFolder),
      m_quality(quality),
      m_own(std::make_unique<Painter>(m_meshes, resourceFolder, folders))
{
    // Without helpers m_threads stays empty, which makes add() draw each model before it returns.
    if (!parallel)
        return;
    // Also on one core a second thread, so that drawing overlaps with the
    // run's reading and writing.
    const int helpers = std::max(1, QThread::idealThreadCount() - 1);
    for (int i = 0; i < helpers; ++i)
        m_helpers.push_back(std::make_unique<Painter>(m_meshes, resourceFolder, folders));
    // With 8 as the ideal thread count there are 7 helpers and room for 28 waiting jobs; with 1
    // there is one helper and room for 4.
    m_queueLength = kQueuePerThread * size_t(helpers);
    // Started last, when the queue length and all painters are set. Each thread keeps a bare
    // pointer to its painter, so m_helpers must keep its painters until the threads are joined.
    for (const std::unique_ptr<Painter>& painter : m_helpers)
        m_threads.emplace_back([this, helper = painter.get()] { work(*helper); });
}

CataloguePictures::~CataloguePictures()
{
    // Waiting jobs are dropped here, so destroying the object without finish() loses them.
    cancel();
    {
        // Set under the lock, so that a helper which has just tested its condition but does not
        // sleep yet cannot miss the wake-up and block join().
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void CataloguePictures::add(const QString& gsbFile, const QString& first, const QString& second)
{
    std::unique_lock lock(m_mutex);
    if (!m_failureGerman.isEmpty())
        return;
    m_queue.push_back({gsbFile, first, second});
    // The caller draws the oldest job, not necessarily the one it has just added. With room for
    // 28, the 29th waiting job makes it do so, which also keeps the queue from growing without
    // bound.
    if (m_threads.empty() || m_queue.size() > m_queueLength)
        runOne(*m_own, lock);
    else
        m_changed.notify_one();
}

bool CataloguePictures::finish()
{
    std::unique_lock lock(m_mutex);
    // The calling thread helps until nothing is left to take; jobs that helpers have already taken
    // are waited for below.
    while (runOne(*m_own, lock)) {
    }
    m_changed.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
    return m_failureGerman.isEmpty();
}

void CataloguePictures::cancel()
{
    std::unique_lock lock(m_mutex);
    // Sets no failure, so models can be added again afterwards.
    m_queue.clear();
    m_changed.wait(lock, [this] { return m_busy == 0; });
}

bool CataloguePictures::keeps(const QString& first, const QString& second)
{
    // draw() saves the second picture only after the first has succeeded, so the second has to be
    // whole, while the first may also be missing.
    return PictureFile::find(second) == PictureFile::Found::WholeJpeg &&
           PictureFile::find(first) != PictureFile::Found::Other;
}

int CataloguePictures::removeLeftovers(const QString& folder)
{
    return FileBytes::removeTemporaryFiles(folder);
}

bool CataloguePictures::failed() const
{
    std::lock_guard lock(m_mutex);
    return !m_failureGerman.isEmpty();
}

QString CataloguePictures::failureGerman() const
{
    std::lock_guard lock(m_mutex);
    return m_failureGerman;
}

QString CataloguePictures::failureEnglish() const
{
    std::lock_guard lock(m_mutex);
    return m_failureEnglish;
}

qint64 CataloguePictures::saved() const
{
    std::lock_guard lock(m_mutex);
    return m_saved;
}

qint64 CataloguePictures::renderNanoseconds() const
{
    std::lock_guard lock(m_mutex);
    return m_renderNs;
}

qint64 CataloguePictures::encodeNanoseconds() const
{
    std::lock_guard lock(m_mutex);
    return m_encodeNs;
}

void CataloguePictures::work(Painter& painter)
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        runOne(painter, lock);
    }
}

// Called with `lock` held and returns with it held; it is open only while the model is drawn.
bool CataloguePictures::runOne(Painter& painter, std::unique_lock<std::mutex>& lock)
{
    if (m_queue.empty() || !m_failureGerman.isEmpty())
        return false;
    const Job job = std::move(m_queue.front());
    m_queue.pop_front();
    // Counted under the same lock that takes the job out. Otherwise finish() could see an empty
    // queue and nobody busy while this model is still to be drawn.
    ++m_busy;
    lock.unlock();
    draw(painter, job);
    lock.lock();
    --m_busy;
    // Wakes all, because finish() or cancel() may be waiting beside idle helpers, and waking a
    // single thread could pick a helper.
    m_changed.notify_all();
    return true;
}

void CataloguePictures::draw(Painter& painter, const Job& job)
{
    ModelPreview& preview = painter.preview;
    preview.setPreviewFile(job.gsbFile);
    const std::pair<double, const QString*> views[] = {{kFirstRotation, &job.first}, {kSecondRotation, &job.second}};
    for (const auto& [rotation, file] : views) {
        preview.setPreviewRotation(rotation);
        preview.setPreviewTilt(kTilt);
        // Never lowered: a larger zoom that the preview has stays.
        if (preview.previewZoom() < kLeastZoom)
            preview.setPreviewZoom(kLeastZoom);
        QElapsedTimer timer;
        timer.start();
        preview.render(painter.image);
        // One timer serves both steps: 8 ms after drawing and 20 ms after saving count as 8 ms
        // drawn and 12 ms encoded. The encoding time therefore includes writing the file.
        const qint64 rendered = timer.nsecsElapsed();
        Failure::Reason why;
        const bool saved = PictureFile::save(painter.image, *file, m_quality, why);
        const qint64 encoded = timer.nsecsElapsed() - rendered;

        std::lock_guard lock(m_mutex);
        m_renderNs += rendered;
        m_encodeNs += encoded;
        if (saved) {
            ++m_saved;
            continue;
        }
        // Several threads can fail at about the same time; the texts of the first to get the lock
        // stay.
        if (m_failureGerman.isEmpty()) {
            const QString shown = QDir::toNativeSeparators(*file);
            m_failureGerman = QStringLiteral("Speicherung des Bildes fehlgeschlagen.\r\n%1: %2").arg(shown, why.german);
            m_failureEnglish = QStringLiteral("cannot save the picture %1: %2").arg(shown, why.english);
            // Needed for finish(): runOne() takes no job after a failure, so jobs left here would
            // keep its wait from ever ending, and work() would loop without sleeping.
            m_queue.clear();
        }
        return;
    }
}
