/*
 * Paints the same scene for four picture numbers, with only the marks at the two track ends
 * differing. picture() turns the number into one flag per track and then calls the drawing helpers
 * from the bottom layer to the top: tracks, frames, arrows, marks. The helpers share one painter,
 * and each that needs a pen or brush sets its own, so none relies on what the previous one left.
 */
#include "geometry/ConnectionPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace ConnectionPictures {

namespace {

const QColor kGround(70, 96, 58);
const QColor kBallast(128, 120, 108);
const QColor kSleeper(96, 64, 40);
const QColor kRail(215, 215, 220);
const QColor kMark(0, 210, 0);
const QColor kArrow(230, 0, 0);

// Where the two directions meet, in the upper left.
const QPointF kMeeting(30.0, 30.0);

// One straight track piece from `from` to `to` (horizontal or vertical).
void drawTrack(QPainter& painter, QPointF from, QPointF to)
{
    const bool horizontal = from.y() == to.y();
    // Normalizing lets the ends come in either order. The zero-width line then grows by 7 pixels
    // to each side, giving a bed 14 pixels wide.
    const QRectF bed = QRectF(from, to).normalized().adjusted(horizontal ? 0 : -7, horizontal ? -7 : 0,
                                                              horizontal ? 0 : 7, horizontal ? 7 : 0);
    painter.fillRect(bed, kBallast);
    const double length = horizontal ? bed.width() : bed.height();
    // Sleepers start every 6 pixels from 2 on; a track of 52 pixels gets nine, the last starting
    // at 50.
    for (double along = 2.0; along < length - 1.0; along += 6.0) {
        const QRectF sleeper = horizontal ? QRectF(bed.left() + along, bed.top() + 1, 3, bed.height() - 2)
                                          : QRectF(bed.left() + 1, bed.top() + along, bed.width() - 2, 3);
        painter.fillRect(sleeper, kSleeper);
    }
    for (double offset : {-3.0, 3.0}) {
        const QRectF rail = horizontal ? QRectF(bed.left(), from.y() + offset - 0.5, bed.width(), 1.5)
                                       : QRectF(from.x() + offset - 0.5, bed.top(), 1.5, bed.height());
        painter.fillRect(rail, kRail);
    }
}

// The empty brush keeps the track inside the frame visible.
void drawFrame(QPainter& painter, const QRectF& frame)
{
    QPen pen(Qt::white, 1.0, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

// A dot where the track ends; a triangle pointing into the track, the way it
// runs, where it starts.
void drawMark(QPainter& painter, QPointF at, QPointF intoTrack, bool atStart)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMark);
    if (!atStart) {
        painter.drawEllipse(at, 5.5, 5.5);
        return;
    }
    // The right angle to the track, as long as intoTrack, which must have length 1 for the sizes
    // to hold. At (88, 30) with direction (1, 0) the corners are (83, 36.5) and (83, 23.5), and
    // the tip is (96, 30).
    const QPointF across(-intoTrack.y(), intoTrack.x());
    const QPolygonF triangle{at - intoTrack * 5.0 + across * 6.5, at - intoTrack * 5.0 - across * 6.5,
                             at + intoTrack * 8.0};
    painter.drawPolygon(triangle);
}

// The two points must differ, since their distance is used as a divisor.
void drawArrow(QPainter& painter, QPointF from, QPointF to)
{
    QPen pen(kArrow, 2.0);
    pen.setCapStyle(Qt::FlatCap);
    const QPointF way = to - from;
    const double length = std::hypot(way.x(), way.y());
    const QPointF unit = way / length;
    const QPointF across(-unit.y(), unit.x());
    painter.setPen(pen);
    // The shaft stops 6 pixels before the tip, inside the head, which is 8 long. This way its
    // blunt end does not show beside the point.
    painter.drawLine(from, to - unit * 6.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kArrow);
    painter.drawPolygon(QPolygonF{to, to - unit * 8.0 + across * 4.0, to - unit * 8.0 - across * 4.0});
}

}  // namespace

QImage picture(int number)
{
    if (number < kFirst || number > kLast)
        return QImage();
    // 101 has two dots, 102 two triangles, 103 a triangle on track 2 only and 104 on track 1 only.
    const bool track1AtStart = number == 102 || number == 104;
    const bool track2AtStart = number == 102 || number == 103;

    QImage image(kSize, kSize, QImage::Format_RGB888);
    image.fill(kGround);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Track 1 runs across the upper right and is connected at its left end,
    // track 2 runs down the lower left and is connected at its upper end.
    const QPointF end1(88.0, 30.0);
    const QPointF end2(30.0, 88.0);
    drawTrack(painter, end1, QPointF(140.0, 30.0));
    drawTrack(painter, end2, QPointF(30.0, 140.0));
    drawFrame(painter, QRectF(80.5, 15.5, 64.0, 29.0));
    drawFrame(painter, QRectF(15.5, 80.5, 29.0, 64.0));
    // The arrows start 8 pixels from the track ends, clear of the dots with their radius of 5.5,
    // and stop 4 pixels short of the meeting point so that the two tips stay apart.
    drawArrow(painter, end1 - QPointF(8.0, 0.0), kMeeting + QPointF(4.0, 0.0));
    drawArrow(painter, end2 - QPointF(0.0, 8.0), kMeeting + QPointF(0.0, 4.0));
    drawMark(painter, end1, QPointF(1.0, 0.0), track1AtStart);
    drawMark(painter, end2, QPointF(0.0, 1.0), track2AtStart);
    painter.end();
    return image;
}

}  // namespace ConnectionPictures
