#pragma once

#include "preview/ModelPreview.h"

#include <QImage>
#include <QWidget>

// Shows a ModelPreview in a window: the control that stands where EEP's
// preview control stood. Every change of a property and every resize draws
// the picture anew; the Insert key that the model window sends after a
// resize is taken and changes nothing.
class ModelPreviewWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString PreviewFile READ previewFile WRITE setPreviewFile)
    Q_PROPERTY(double PreviewRotation READ previewRotation WRITE setPreviewRotation)
    Q_PROPERTY(double PreviewTilt READ previewTilt WRITE setPreviewTilt)
    Q_PROPERTY(double PreviewZoom READ previewZoom WRITE setPreviewZoom)
public:
    explicit ModelPreviewWidget(QWidget* parent = nullptr, MeshCache* cache = nullptr);

    void setResourceFolder(const QString& respfad) { m_preview.setResourceFolder(respfad); }

    void setPreviewFile(const QString& gsbFile);
    QString previewFile() const { return m_preview.previewFile(); }
    void setPreviewRotation(double rotation);
    double previewRotation() const { return m_preview.previewRotation(); }
    void setPreviewTilt(double tilt);
    double previewTilt() const { return m_preview.previewTilt(); }
    void setPreviewZoom(double zoom);
    double previewZoom() const { return m_preview.previewZoom(); }

    const ModelPreview& preview() const { return m_preview; }
    // The picture as last drawn (device pixels), drawing it first when it is out of date.
    const QImage& picture();
    // How often the picture was drawn.
    int renderCount() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void changed();

    ModelPreview m_preview;
    QImage m_picture;
    bool m_stale = true;
    int m_renders = 0;
};
