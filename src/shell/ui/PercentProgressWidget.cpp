/*
 * Shows 64-bit counts as a percentage on a bar with a fixed range of 0 to 100.
 */
#include "shell/ui/PercentProgressWidget.h"

#include "support/JobContext.h"

PercentProgressWidget::PercentProgressWidget(const QString& objectName, QWidget* parent) : QProgressBar(parent)
{
    setObjectName(objectName);
    setRange(0, 100);
    setValue(0);
    setFormat(QStringLiteral("%p%"));
    setAlignment(Qt::AlignCenter);
}

void PercentProgressWidget::setMax(qint64 maximum)
{
    // The bar does not move until the next progress() call.
    m_maximum = maximum;
}

void PercentProgressWidget::progress(qint64 count)
{
    setValue(percentOf(count, m_maximum));
}
