#include "catalogue/CataloguePictures.h"

#include "preview/ModelPreview.h"
#include "preview/PictureFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

namespace {

// A queue this long keeps the second thread busy; beyond it the run's
// thread draws too, so that neither waits for the other.
constexpr size_t kQueueLength = 4;

}  // namespace

// One thread's preview and picture, kept from model to model as the capture
// window keeps its preview control.
struct CataloguePictures::Painter {
    explicit Painter(MeshCache& meshes, const QString& resourceFolder)
        : preview(&meshes), image(kWidth, kHeight, QImage::Format_RGB32)
    {
        preview.setResourceFolder(resourceFolder);
        // A new control's zoom is below the least one, which the first
        // picture then sets.
        preview.setPreviewZoom(0.0);
    }
    ModelPreview preview;
    QImage image;
};

CataloguePictures::CataloguePictures(const QString& resourceFolder, int quality, bool parallel)
    : m_resourceFolder(resourceFolder), m_quality(quality), m_own(std::make_unique<Painter>(m_meshes, resourceFolder))
{
    if (parallel && std::thread::hardware_concurrency() > 1) {
        m_helper = std::make_unique<Painter>(m_meshes, resourceFolder);
        m_thread = std::thread([this] { work(); });
    }
}

CataloguePictures::~CataloguePictures()
{
    cancel();
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CataloguePictures::add(const QString& gsbFile, const QString& first, const QString& second)
{
    std::unique_lock lock(m_mutex);
    if (!m_failureGerman.isEmpty())
        return;
    m_queue.push_back({gsbFile, first, second});
    if (!m_thread.joinable() || m_queue.size() > kQueueLength)
        runOne(*m_own, lock);
    else
        m_changed.notify_all();
}

bool CataloguePictures::finish()
{
    std::unique_lock lock(m_mutex);
    while (runOne(*m_own, lock)) {
    }
    m_changed.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
    return m_failureGerman.isEmpty();
}

void CataloguePictures::cancel()
{
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_changed.wait(lock, [this] { return m_busy == 0; });
}

bool CataloguePictures::keeps(const QString& first, const QString& second)
{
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

void CataloguePictures::work()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        runOne(*m_helper, lock);
    }
}

bool CataloguePictures::runOne(Painter& painter, std::unique_lock<std::mutex>& lock)
{
    if (m_queue.empty() || !m_failureGerman.isEmpty())
        return false;
    const Job job = std::move(m_queue.front());
    m_queue.pop_front();
    ++m_busy;
    lock.unlock();
    draw(painter, job);
    lock.lock();
    --m_busy;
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
        if (m_failureGerman.isEmpty()) {
            const QString shown = QDir::toNativeSeparators(*file);
            m_failureGerman = QStringLiteral("Speicherung des Bildes fehlgeschlagen.\r\n%1: %2").arg(shown, why.german);
            m_failureEnglish = QStringLiteral("cannot save the picture %1: %2").arg(shown, why.english);
            m_queue.clear();
        }
        return;
    }
}
