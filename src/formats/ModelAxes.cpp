/*
 * Filters a parsed model's flat element list down to its axis names by first character alone; an
 * empty name passes too.
 */
#include "formats/ModelAxes.h"

namespace ModelAxes {

bool isStoredAxis(const QString& elementName)
{
    return !elementName.startsWith(QLatin1Char('_'));
}

QStringList storedAxes(const GsbElementList& elements)
{
    QStringList axes;
    for (const GsbElement& element : elements) {
        if (isStoredAxis(element.name))
            axes.append(element.name);
    }
    return axes;
}

}  // namespace ModelAxes
