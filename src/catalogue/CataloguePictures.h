#pragma once

#include "preview/MeshCache.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ModelPreview;
namespace EepPath {
class FolderCache;
}

// The two pictures of each model, as the capture window takes them: the
// model drawn offscreen at 225 x 361 pixels, rotation 2.6 and then 5, tilt
// 1.2, the zoom raised to 2 when below, each saved as JPEG with the run's
// quality. A picture takes its name only when it is complete
// (PictureFile::save), so that a run that is stopped leaves no picture half
// written.
//
// The pictures are drawn and encoded on threads of their own, one fewer
// than the machine has cores (at least one), while the run goes on with the
// next model's description and page; when the queue is long, the run's own
// thread takes a model from it too. The first picture that cannot be saved
// stops the drawing; the run asks failed() after each model and ends in an
// orderly way.
class CataloguePictures {
public:
    static constexpr int kWidth = 225;
    static constexpr int kHeight = 361;
    static constexpr double kFirstRotation = 2.6;
    static constexpr double kSecondRotation = 5.0;
    static constexpr double kTilt = 1.2;
    static constexpr double kLeastZoom = 2.0;

    // `resourceFolder` holds "Modelle"; `quality` is the slider's 0 to 255.
    // Without `parallel` every model is drawn when it is added. The meshes
    // are looked up through `folders` where given; it must outlive this.
    CataloguePictures(const QString& resourceFolder, int quality, bool parallel = true,
                      EepPath::FolderCache* folders = nullptr);
    ~CataloguePictures();
    CataloguePictures(const CataloguePictures&) = delete;
    CataloguePictures& operator=(const CataloguePictures&) = delete;

    // Queues the pictures of the model file `gsbFile` (native path) into the
    // files `first` and `second`.
    void add(const QString& gsbFile, const QString& first, const QString& second);
    // Draws what is queued and waits for it. False when a picture could not be saved.
    bool finish();
    // Drops what is queued and waits for the model being drawn.
    void cancel();

    // Whether an update keeps a model's pictures `first` and `second` instead
    // of drawing them again: when the second is a whole JPEG and the first is
    // one too or missing. A picture cut short (by a full disk, or an older
    // version killed while it wrote) is drawn again.
    static bool keeps(const QString& first, const QString& second);
    // Removes the temporary files a killed run left in the picture folder
    // `folder` (FileBytes::temporarySuffix); call before its first picture is queued.
    static int removeLeftovers(const QString& folder);

    bool failed() const;
    // Why the first failed picture could not be saved: German, for the
    // message box, and English.
    QString failureGerman() const;
    QString failureEnglish() const;

    // Pictures saved so far, and the time spent drawing and encoding them (all threads).
    qint64 saved() const;
    qint64 renderNanoseconds() const;
    qint64 encodeNanoseconds() const;

private:
    struct Job {
        QString gsbFile;
        QString first;
        QString second;
    };
    struct Painter;

    void work(Painter& painter);
    // Takes one job off the queue and draws it with `painter`; false when the queue was empty.
    bool runOne(Painter& painter, std::unique_lock<std::mutex>& lock);
    void draw(Painter& painter, const Job& job);

    const QString m_resourceFolder;
    const int m_quality;
    MeshCache m_meshes;
    std::unique_ptr<Painter> m_own;                   // the run's thread
    std::vector<std::unique_ptr<Painter>> m_helpers;  // one for each of the other threads
    size_t m_queueLength = 0;                         // beyond it the run's thread draws too

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    int m_busy = 0;  // jobs being drawn
    bool m_stop = false;
    QString m_failureGerman;
    QString m_failureEnglish;
    qint64 m_saved = 0;
    qint64 m_renderNs = 0;
    qint64 m_encodeNs = 0;
    std::vector<std::thread> m_threads;
};
