#include "shell/ui/ToolFrameWidget.h"

#include "shell/Twips.h"

ToolFrameWidget::ToolFrameWidget(const QString& objectName, QWidget* parent) : QFrame(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
    setGeometry(twipRect(240, 480, 7935, 4695));
}
