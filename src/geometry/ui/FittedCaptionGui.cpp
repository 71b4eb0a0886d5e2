#include "geometry/ui/FittedCaptionGui.h"

#include <QWidget>

void fitCaption(QWidget* caption, int width)
{
    if (width < 0)
        width = caption->width();
    // Start from the font the caption would have on its own.
    caption->setFont(QFont());
    QFont font = caption->font();
    while (caption->sizeHint().width() > width && font.pointSizeF() > 6.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        caption->setFont(font);
    }
}
