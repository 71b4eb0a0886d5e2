/*
 * Draws a fixed sketch with the caller's painter: two masts with crossbars, a wire sagging between
 * them in two straight halves, dotted measuring lines and their letters. Coordinates pass through
 * at(), which turns layout units into painter units.
 */
#include "geometry/OverlandSketch.h"

#include <QPainter>
#include <QPointF>

namespace OverlandSketch {

namespace {

// The sketch is laid out in twips like the frame's controls.
QPointF at(int x, int y)
{
    // 15 twips make one unit, so 480 becomes 32; the floating-point divisor keeps fractions.
    return QPointF(x / 15.0, y / 15.0);
}

void line(QPainter& painter, int x1, int y1, int x2, int y2)
{
    painter.drawLine(at(x1, y1), at(x2, y2));
}

void label(QPainter& painter, int x, int y, const QString& text)
{
    // The position is the text's upper left corner, as for a label control.
    const QPointF corner = at(x, y);
    painter.drawText(QRectF(corner, QSizeF(20.0, 17.0)), Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

void draw(QPainter& painter)
{
    // Paired with the restore at the end, so the caller gets its own pen back.
    painter.save();
    const QColor ink = Qt::black;

    QPen mast(ink, 3.0);
    // The default square cap would lengthen these thick lines by 1.5 at both ends.
    mast.setCapStyle(Qt::FlatCap);
    painter.setPen(mast);
    line(painter, 480, 1560, 480, 3360);
    line(painter, 360, 1560, 600, 1560);
    line(painter, 4200, 1680, 4200, 3480);
    line(painter, 4080, 1680, 4320, 1680);

    painter.setPen(QPen(ink, 1.0));
    line(painter, 480, 1680, 2280, 2520);
    line(painter, 2280, 2520, 4200, 1800);

    painter.setPen(QPen(ink, 1.0, Qt::DotLine));
    line(painter, 2280, 2640, 2280, 3360);
    line(painter, 600, 3600, 3960, 3600);

    painter.setPen(ink);
    label(painter, 960, 1680, QStringLiteral("s"));
    label(painter, 3720, 1680, QStringLiteral("s"));
    label(painter, 2400, 2880, QStringLiteral("h"));
    label(painter, 2280, 3360, QStringLiteral("a"));
    painter.restore();
}

}  // namespace OverlandSketch
