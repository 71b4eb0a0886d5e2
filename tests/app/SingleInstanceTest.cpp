#include "app/SingleInstanceGui.h"
#include "support/SettingsStore.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

bool waitForServer(const QString& name, int timeoutMs)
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

}  // namespace

// Two real processes of the window program: the second start brings the first
// to the front and ends without a window of its own.
TEST(SingleInstance, SecondStartActivatesTheFirstAndEnds)
{
    const QString program = qEnvironmentVariable("TRASSOMAT_GUI");
    ASSERT_FALSE(program.isEmpty());
    const QString server = SingleInstanceGui::serverNameFor(SettingsStore().location());

    QProcess first;
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(waitForServer(server, 60000)) << "the first instance never listened";

    QProcess second;
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    // The first one got the request and is still running.
    QElapsedTimer timer;
    timer.start();
    QByteArray firstErr;
    while (!firstErr.contains("brought this window to the front") && timer.elapsed() < 20000) {
        first.waitForReadyRead(200);
        firstErr += first.readAllStandardError();
    }
    EXPECT_TRUE(firstErr.contains("brought this window to the front")) << firstErr.constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
}
