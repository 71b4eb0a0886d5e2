#include "modeldb/ui/mListBoxBar.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>

int SetHorizontalExtent(QListWidget* list)
{
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int row = 0; row < list->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(list->item(row)->text()));
    const int extent = widest + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // Every row as wide as the extent: the list's contents, and so its
    // horizontal scroll range, reach exactly that far.
    const int height = list->count() > 0 ? list->sizeHintForRow(0) : 0;
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setSizeHint(QSize(extent, height));
    return extent;
}
