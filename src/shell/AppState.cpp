/*
 * Turns the local clock into a number from 0 to 86,399,999.
 */
#include "shell/AppState.h"

#include <QTime>

quint32 timeOfDaySeed()
{
    return static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay());
}
