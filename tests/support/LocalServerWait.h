#pragma once

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QString>
#include <QThread>

// Whether a local server of `name` answers within `timeoutMs`: how the tests
// of the window program know that a started instance has come up.
inline bool waitForServer(const QString& name, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    return false;
}
