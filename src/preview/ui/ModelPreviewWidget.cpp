/*
 * Keeps a rendered picture of the model and paints it into the widget. Setters pass their value to
 * m_preview and, like resizes, mark the picture stale; picture() renders it when a paint or a
 * caller asks. Several changes before that cost one rendering.
 */
#include "preview/ui/ModelPreviewWidget.h"

#include <QKeyEvent>
#include <QPainter>

ModelPreviewWidget::ModelPreviewWidget(QWidget* parent, MeshCache* cache) : QWidget(parent), m_preview(cache)
{
    setFocusPolicy(Qt::StrongFocus);
    // The picture covers every pixel; nothing needs to be drawn beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ModelPreviewWidget::setPreviewFile(const QString& gsbFile)
{
    m_preview.setPreviewFile(gsbFile);
    changed();
}

void ModelPreviewWidget::setPreviewRotation(double rotation)
{
    m_preview.setPreviewRotation(rotation);
    changed();
}

void ModelPreviewWidget::setPreviewTilt(double tilt)
{
    m_preview.setPreviewTilt(tilt);
    changed();
}

void ModelPreviewWidget::setPreviewZoom(double zoom)
{
    m_preview.setPreviewZoom(zoom);
    changed();
}

void ModelPreviewWidget::changed()
{
    m_stale = true;
    update();
}

const QImage& ModelPreviewWidget::picture()
{
    const qreal ratio = devicePixelRatioF();
    // Device pixels: a width of 101 at a ratio of 1.5 gives 152. The minimum of 1 avoids a null
    // image for a widget without area.
    const QSize size(qMax(1, qRound(width() * ratio)), qMax(1, qRound(height() * ratio)));
    if (m_stale || m_picture.size() != size) {
        if (m_picture.size() != size)
            m_picture = QImage(size, QImage::Format_RGB32);
        // With the ratio set, drawImage() fills the widget's logical size.
        m_picture.setDevicePixelRatio(ratio);
        m_preview.render(m_picture);
        m_stale = false;
        ++m_renders;
    }
    return m_picture;
}

void ModelPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture());
}

void ModelPreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    changed();
}

void ModelPreviewWidget::keyPressEvent(QKeyEvent* event)
{
    // Accepting the key stops it from going on to the parent widget.
    if (event->key() == Qt::Key_Insert) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
