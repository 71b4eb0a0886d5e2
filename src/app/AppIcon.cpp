#include "app/AppIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <map>

namespace AppIcon {

QImage draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in a square of 1 unit; the pen widths below are in units too.
    painter.scale(size, size);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.02, 0.02, 0.96, 0.96), 0.18, 0.18);
    painter.fillPath(tile, QColor(0x1f, 0x4d, 0x2b));
    painter.setClipPath(tile);

    // A quarter circle about the lower right corner: the track enters at the
    // bottom and leaves to the right.
    const QPointF centre(1.0, 1.0);
    const double radius = 0.6;
    const double gauge = 0.075;
    constexpr double kPi = 3.14159265358979;
    QPen sleeper(QColor(0x9a, 0x66, 0x33), 0.05, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(sleeper);
    for (int degrees = 180; degrees <= 270; degrees += 10) {
        const double angle = degrees * kPi / 180;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * (radius - gauge - 0.06), centre + direction * (radius + gauge + 0.06));
    }
    QPen rail(QColor(0xe6, 0xe6, 0xe6), 0.035, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(rail);
    painter.setBrush(Qt::NoBrush);
    for (double r : {radius - gauge, radius + gauge})
        painter.drawEllipse(centre, r, r);

    // A mast of an overland line in the free corner.
    QPen mast(Qt::white, 0.04, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(mast);
    painter.drawLine(QPointF(0.22, 0.16), QPointF(0.22, 0.5));
    painter.drawLine(QPointF(0.12, 0.2), QPointF(0.32, 0.2));
    painter.end();
    return image;
}

namespace {

// The disabled look: grey, and half as opaque.
QImage greyed(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return image;
}

// Draws each size when it is first asked for: drawing all the sizes a desktop
// might want took a fifth of the time before the main window was on the
// screen, and the window system asks for two to four of them.
class DrawnIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawPixmap(square, pixmap(QSize(side, side), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(state);
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        QPixmap& cached = m_pixmaps[side];
        if (cached.isNull())
            cached = QPixmap::fromImage(draw(side));
        if (mode == QIcon::Disabled)
            return QPixmap::fromImage(greyed(cached.toImage()));
        return cached;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

private:
    std::map<int, QPixmap> m_pixmaps;
};

}  // namespace

QIcon icon()
{
    return QIcon(new DrawnIconEngine);
}

}  // namespace AppIcon
