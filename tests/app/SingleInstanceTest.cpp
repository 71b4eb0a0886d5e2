#include "LocalServerWait.h"
#include "app/SingleInstanceGui.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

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

// Starts made at the same moment: one runs, every other one ends.
TEST(SingleInstance, OfSeveralSimultaneousStartsOneRuns)
{
    const QString program = qEnvironmentVariable("TRASSOMAT_GUI");
    ASSERT_FALSE(program.isEmpty());
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 4; ++i) {
        starts.push_back(std::make_unique<QProcess>());
        starts.back()->start(program, {});
    }
    for (auto& start : starts)
        ASSERT_TRUE(start->waitForStarted(10000));
    const QString server = SingleInstanceGui::serverNameFor(SettingsStore().location());
    ASSERT_TRUE(waitForServer(server, 60000));

    QElapsedTimer timer;
    timer.start();
    const auto running = [&starts] {
        return std::count_if(starts.begin(), starts.end(),
                             [](const auto& start) { return start->state() != QProcess::NotRunning; });
    };
    while (running() > 1 && timer.elapsed() < 60000) {
        for (auto& start : starts)
            start->waitForFinished(100);
    }
    EXPECT_EQ(running(), 1);
    for (auto& start : starts) {
        if (start->state() == QProcess::NotRunning) {
            EXPECT_EQ(start->exitCode(), 0);
        }
        start->kill();
        start->waitForFinished(10000);
    }
}

// A start while the first one asks its "uninstall" question is not lost: the
// question comes to the front.
TEST(SingleInstance, ASecondStartDuringTheUninstallQuestionBringsTheQuestionForward)
{
    const QString program = qEnvironmentVariable("TRASSOMAT_GUI");
    ASSERT_FALSE(program.isEmpty());
    const QString server = SingleInstanceGui::serverNameFor(SettingsStore().location());

    QProcess first;
    first.start(program, {QStringLiteral("uninstall")});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(waitForServer(server, 60000));

    QProcess second;
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);

    QElapsedTimer timer;
    timer.start();
    QByteArray firstErr;
    while (!firstErr.contains("brought the open question to the front") && timer.elapsed() < 20000) {
        first.waitForReadyRead(200);
        firstErr += first.readAllStandardError();
    }
    EXPECT_TRUE(firstErr.contains("brought the open question to the front")) << firstErr.constData();
    EXPECT_EQ(first.state(), QProcess::Running);  // still asking
    first.kill();
    first.waitForFinished(10000);
}

// An instance that gives up its lock and socket (the bench's end, which
// skips the destructors) leaves the next start to run as after "Beenden",
// and no later start reaches it any more.
TEST(SingleInstance, AReleasedInstanceLeavesTheNextStartToRun)
{
    const QString key = QStringLiteral("release-test-%1").arg(QCoreApplication::applicationPid());
    const auto listening = [&key] {
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceGui::serverNameFor(key));
        return socket.waitForConnected(2000);
    };
    SingleInstanceGui first(key);
    ASSERT_TRUE(first.becomePrimary());
    ASSERT_TRUE(listening());
    first.release();
    EXPECT_FALSE(listening());

    SingleInstanceGui next(key);
    EXPECT_TRUE(next.becomePrimary());
    EXPECT_TRUE(listening());
}
