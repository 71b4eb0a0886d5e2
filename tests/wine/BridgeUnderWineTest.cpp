#include "SimulatedEep.h"
#include "WineBridgeFixture.h"
#include "platform/SystemEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace {

using BridgeUnderWine = WineBridgeFixture;

// The Win32 automation's own checks, on a window of its own process.
TEST_F(BridgeUnderWine, TheSmokeProgramPasses)
{
    ASSERT_FALSE(session.smokeExe.isEmpty());
    QProcess smoke;
    smoke.setProcessEnvironment(session.environment);
    smoke.start(session.wine, {session.smokeExe});
    ASSERT_TRUE(smoke.waitForFinished(60000));
    const QString out = QString::fromUtf8(smoke.readAllStandardOutput());
    EXPECT_EQ(smoke.exitCode(), 0) << out.toStdString();
    // Its output is in text mode: lines end in "\r\n".
    EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("\n0 failed"))) << out.toStdString();
}

// What the program does at start: the bridge beside it, Wine from the
// search path, the prefix from WINEPREFIX.
TEST_F(BridgeUnderWine, TheProgramsOwnAutomationReachesEepInThePrefixOfWineprefix)
{
    const QStringList keys{QStringLiteral("DISPLAY"), QStringLiteral("WINEPREFIX"), QStringLiteral("WINEDEBUG")};
    QMap<QString, QByteArray> before;
    for (const QString& key : keys) {
        before.insert(key, qgetenv(key.toLatin1().constData()));
        qputenv(key.toLatin1().constData(), session.environment.value(key).toLocal8Bit());
    }
    {
        const std::unique_ptr<Automation> own =
            SystemEnvironment::openAutomation(QFileInfo(session.bridgeExe).absolutePath());
        EXPECT_EQ(own->unreachable().german(), QString());
        EXPECT_EQ(own->WinGetTitle(QStringLiteral("EEP - Eisenbahn.exe"), QString()), SimulatedEep::eepMainTitle());
    }
    for (const QString& key : keys)
        qputenv(key.toLatin1().constData(), before[key]);
}

TEST_F(BridgeUnderWine, EepsMainWindowIsFoundByItsTitle)
{
    EXPECT_EQ(automation->unreachable().german(), QString());
    EXPECT_EQ(automation->WinGetTitle(QStringLiteral("EEP - Eisenbahn.exe"), QString()), SimulatedEep::eepMainTitle());
    EXPECT_EQ(automation->WinExists(QStringLiteral("Eisenbahn.exe"), QString()), 0);
    EXPECT_EQ(automation->Opt(QStringLiteral("WinTitleMatchMode"), 2), 1);
    EXPECT_EQ(automation->WinExists(QStringLiteral("Eisenbahn.exe"), QString()), 1);
}

// A bridge that died (Wine ended, the process killed) is started again at
// the next call, which then works, in the title match mode chosen before.
TEST_F(BridgeUnderWine, ABridgeThatDiedIsStartedAgainInTheSameMatchMode)
{
    automation->Opt(QStringLiteral("WinTitleMatchMode"), 2);
    const qint64 first = automation->bridgeProcessId();
    ASSERT_NE(first, 0);
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    QThread::msleep(300);

    EXPECT_EQ(automation->WinExists(QStringLiteral("Eisenbahn.exe"), QString()), 1);
    EXPECT_NE(automation->bridgeProcessId(), 0);
    EXPECT_NE(automation->bridgeProcessId(), first);
}

TEST_F(BridgeUnderWine, TheBridgeEndsWithTheAutomation)
{
    EXPECT_EQ(automation->unreachable().german(), QString());
    const qint64 pid = automation->bridgeProcessId();
    ASSERT_NE(pid, 0);
    automation.reset();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

}  // namespace
