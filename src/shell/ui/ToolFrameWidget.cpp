/*
 * Sets up a tool's frame without a border, at one fixed position and size given in twips.
 */
#include "shell/ui/ToolFrameWidget.h"

#include "shell/Twips.h"

ToolFrameWidget::ToolFrameWidget(const QString& objectName, const QString& caption, QWidget* parent)
    : QFrame(parent), m_caption(caption)
{
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
    setGeometry(twipRect(240, 480, 7935, 4695));
}
