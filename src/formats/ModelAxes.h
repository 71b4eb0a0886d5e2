#pragma once

#include "formats/m_GSB.h"

#include <QStringList>

namespace ModelAxes {

// The database keeps a model's element names as its axes, except names that
// begin with "_", which EEP uses for parts that are not moving axes.
bool isStoredAxis(const QString& elementName);

// The stored axes of a model in element-list order (pre-order), repeats kept.
QStringList storedAxes(const GsbElementList& elements);

}  // namespace ModelAxes
