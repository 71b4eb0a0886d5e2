/*
 * Tests the program's side of the line protocol spoken with a bridge process under Wine. A shell
 * script takes the bridge's place: it prints a greeting, then answers request lines of
 * tab-separated fields and logs them in most tests. Through the log, the process id and the
 * returned values the tests check when a bridge is started, refused, replaced or ended. The
 * process is started on demand, so unreachable() or the first operation has to come before its id
 * means anything.
 */
#include "eep/EepAutomation.h"
#include "platform/SystemEnvironment.h"
#include "platform/wine/WineBridgeAutomation.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#ifndef Q_OS_WIN
namespace {

// Stand-ins for Wine with the bridge: shell scripts that speak the line
// protocol as far as each test needs, so that the program's side is tried
// without Wine. Every request line goes to "requests" in the folder.
class ScriptedBridge {
public:
    // `body` runs after the greeting with $LOG set.
    ScriptedBridge(const QString& greeting, const QString& body)
    {
        // The script lives in m_dir, so the ScriptedBridge has to outlive the automation that runs
        // it; the tests declare it first for that reason.
        m_script = m_dir.filePath(QStringLiteral("bridge.sh"));
        QFile file(m_script);
        file.open(QIODevice::WriteOnly);
        // The three texts are put in by one arg() call, so a percent sign inside the body is not
        // taken for a place marker, and the printf's own %s stays as it is. The file is closed
        // when the constructor returns, so the script is complete on disk before anything can
        // launch it.
        file.write(QStringLiteral("LOG='%1'\nprintf '%s\\n' '%2'\n%3\n").arg(requestLog(), greeting, body).toUtf8());
    }

    // The shell takes Wine's place as the program and gets the script as its argument. The script
    // is also named as the bridge file and its folder as the prefix, so both exist when the
    // automation looks for them.
    WineBridgeAutomation::Launch launch() const
    {
        WineBridgeAutomation::Launch launch;
        launch.program = QStringLiteral("/bin/sh");
        launch.arguments = {m_script};
        launch.bridge = m_script;
        launch.prefix = m_dir.path();
        return launch;
    }

    QString requestLog() const { return m_dir.filePath(QStringLiteral("requests")); }
    // A script that was never sent a request leaves no log; nothing can be read then and the list
    // is empty, which is how a test sees that no request went out. Lines are split at the newline
    // alone, so empty fields and trailing tabs inside a request remain visible.
    QStringList requests() const
    {
        QFile file(requestLog());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_script;
};

// The number after the tab is the protocol version that the program accepts; another test sends 2
// and is refused.
const QString kGreeting = QStringLiteral("trassomat-bridge\t1");
// Answers every request with "ok<TAB>1".
const QString kAnswersOne =
    QStringLiteral("while IFS= read -r line; do printf '%s\\n' \"$line\" >>\"$LOG\"; printf 'ok\\t1\\n'; done");
// The same, but the first one started ends after its first answer.
const QString kFirstEndsEarly = QStringLiteral(
    "first=; [ -e \"$LOG\" ] || first=1\n"
    "while IFS= read -r line; do printf '%s\\n' \"$line\" >>\"$LOG\"; printf 'ok\\t1\\n'; "
    "[ -n \"$first\" ] && exit 0; done");

// A process that has ended keeps its /proc entry until its parent collects it, so a true result
// also shows that the program has waited for its child. An id of 0 would give true as well, which
// is why a test that needs a real process checks the id first.
bool processGone(qint64 pid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

TEST(WineBridgeAutomation, WhatIsMissingIsSaidByTheFirstEepCommand)
{
    QTemporaryDir folder;
    const QString bridge = QDir(folder.path()).filePath(QStringLiteral("trassomat-bridge.exe"));
    // Each case lacks exactly one thing, so the reason can't come from another one. /bin/true
    // stands for a Wine that exists but would print nothing, should it be run by mistake. In the
    // last case the shell runs the bridge file, which writes one line to standard error and ends
    // without a greeting.
    struct Case {
        const char* label;
        QString wine;
        bool bridgeThere;
        QString prefix;
        QString said;     // a part of the reason
        QString english;  // the same for the command line
    } cases[] = {
        {"no Wine", QString(), true, folder.path(), QStringLiteral("Wine ist nicht installiert"),
         QStringLiteral("Wine is not installed")},
        {"no bridge", QStringLiteral("/bin/true"), false, folder.path(), bridge,
         bridge + QStringLiteral(" is missing")},
        {"no prefix", QStringLiteral("/bin/true"), true, folder.filePath(QStringLiteral("nowhere")),
         QStringLiteral("Es gibt kein Wine-Präfix unter ") + folder.filePath(QStringLiteral("nowhere")),
         QStringLiteral("there is no Wine prefix at ") + folder.filePath(QStringLiteral("nowhere"))},
        // Wine runs, but the bridge never greets: what Wine said last is passed on.
        {"no greeting", QStringLiteral("/bin/sh"), true, folder.path(),
         QStringLiteral("nicht geantwortet. Wine meldet: wine: could not load ntdll.so"),
         QStringLiteral("did not answer under Wine; Wine says: wine: could not load ntdll.so")},
    };
    QFile file(bridge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("echo 'wine: could not load ntdll.so' >&2\n");
    file.close();
    for (const Case& c : cases) {
        // The file is moved away for this case and moved back below, because the later cases need
        // it.
        if (!c.bridgeThere)
            QFile::rename(bridge, bridge + QStringLiteral(".away"));
        WineBridgeAutomation automation(WineBridgeAutomation::underWine(c.wine, bridge, c.prefix));
        automation.setTimeouts(5000, 5000);
        const Failure unreachable = automation.unreachable();
        const QString reason = unreachable.german();
        EXPECT_TRUE(reason.contains(c.said)) << c.label << ": " << reason.toStdString();
        EXPECT_TRUE(unreachable.english().contains(c.english))
            << c.label << ": " << unreachable.english().toStdString();
        // An id of 0 means that no bridge process is running.
        EXPECT_EQ(automation.bridgeProcessId(), 0) << c.label;
        // Every operation then reads as a missing window, at once.
        EXPECT_EQ(automation.WinExists(QStringLiteral("EEP"), QString()), 0) << c.label;
        if (!c.bridgeThere)
            QFile::rename(bridge + QStringLiteral(".away"), bridge);
    }
}

TEST(WineBridgeAutomation, EepCommandsShowTheReasonInTheirMessage)
{
    QTemporaryDir folder;
    // The folder is empty, so no bridge can be found in it and there is a reason on a machine with
    // Wine as well as on one without. The wording depends on the machine; the test therefore
    // checks just that the reason is not empty and that it closes the message.
    const std::unique_ptr<Automation> automation = SystemEnvironment::openAutomation(folder.path());
    ASSERT_NE(automation, nullptr);
    const QString reason = automation->unreachable().german();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(EepAutomation::unavailableMessage(reason).startsWith(
        QStringLiteral("EEP kann von Trassomat aus nicht erreicht werden: ")));
    EXPECT_TRUE(EepAutomation::unavailableMessage(reason).endsWith(reason));
}

// An environment variable set for the test's lifetime.
class ScopedVariable {
public:
    // The old value is read in the initializer list, before the body overwrites it. The name is
    // kept as a pointer and used again in the destructor, so it has to live as long as the object;
    // the tests pass string literals.
    ScopedVariable(const char* name, const QString& value) : m_name(name), m_before(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable() { qputenv(m_name, m_before); }

private:
    const char* m_name;
    QByteArray m_before;
};

// EEP may run in a Wine of its own, which WINE names; only that one reaches EEP's wineserver.
TEST(WineBridgeAutomation, TheProgramTakesTheWineThatWineNames)
{
    QTemporaryDir folder;
    QFile bridge(QDir(folder.path()).filePath(QStringLiteral("trassomat-bridge.exe")));
    ASSERT_TRUE(bridge.open(QIODevice::WriteOnly));
    bridge.write("printf 'trassomat-bridge\\t1\\n'; while read -r line; do printf 'ok\\t1\\n'; done\n");
    bridge.close();
    const ScopedVariable prefix("WINEPREFIX", folder.path());
    {
        // With the shell named as Wine, the file called trassomat-bridge.exe runs as a script and
        // can answer. The block ends both the automation and this setting before WINE is set again
        // below.
        const ScopedVariable wine("WINE", QStringLiteral("/bin/sh"));
        const std::unique_ptr<Automation> automation = SystemEnvironment::openAutomation(folder.path());
        EXPECT_EQ(automation->unreachable().german(), QString());
        EXPECT_EQ(automation->WinExists(QStringLiteral("EEP"), QString()), 1);
    }
    // Nothing exists at this path. The message has to name it, which shows that WINE was followed
    // and no other Wine was taken in its place.
    const ScopedVariable wine("WINE", folder.filePath(QStringLiteral("wine-9.0/bin/wine")));
    const std::unique_ptr<Automation> automation = SystemEnvironment::openAutomation(folder.path());
    EXPECT_TRUE(automation->unreachable().german().startsWith(
        QStringLiteral("Wine (%1) lässt sich nicht starten").arg(folder.filePath(QStringLiteral("wine-9.0/bin/wine")))))
        << automation->unreachable().german().toStdString();
}

TEST(WineBridgeAutomation, ABridgeOfAnotherVersionIsRefused)
{
    ScriptedBridge bridge(QStringLiteral("trassomat-bridge\t2"), kAnswersOne);
    WineBridgeAutomation automation(bridge.launch());
    EXPECT_TRUE(automation.unreachable().german().contains(QStringLiteral("passt nicht zu diesem Trassomat")));
    // The greeting is judged before anything is sent, so a bridge with another version gets no
    // request at all.
    EXPECT_TRUE(bridge.requests().isEmpty());
}

TEST(WineBridgeAutomation, RequestsAndAnswersAreLinesOfEscapedFields)
{
    ScriptedBridge bridge(kGreeting, kAnswersOne);
    WineBridgeAutomation automation(bridge.launch());
    EXPECT_EQ(automation.unreachable().german(), QString());
    EXPECT_EQ(automation.ControlSetText(QStringLiteral("Kontaktpunkt für Signal: 1"), QString(),
                                        QStringLiteral("Edit1"), QStringLiteral("a\tb\\c\nd")),
              1);
    // Numbers are sent in decimal with their sign: 0x405 arrives as 1029.
    EXPECT_EQ(automation.SendControlMessage(-16, 0x405, 1, -37), 1);
    // The script reads with an empty IFS and -r, so that tabs at the end of a line and backslashes
    // reach the log unchanged. It logs a request before it answers, so the log is complete once
    // the call has returned.
    EXPECT_EQ(bridge.requests(),
              (QStringList{QStringLiteral("ControlSetText\tKontaktpunkt für Signal: 1\t\tEdit1\ta\\tb\\\\c\\nd"),
                           QStringLiteral("SendControlMessage\t-16\t1029\t1\t-37")}));
}

// The bridge ends after its first answer; the program starts it again for
// the next call and gives it the title match mode it had.
TEST(WineBridgeAutomation, ABridgeThatEndedIsStartedAgainInTheSameMatchMode)
{
    // The script tells its first run from later ones by the log file: while none exists it is the
    // first, and it exits after one answer. The restarted script finds the log and goes on
    // answering.
    ScriptedBridge bridge(kGreeting, kFirstEndsEarly);
    WineBridgeAutomation automation(bridge.launch());

    EXPECT_EQ(automation.Opt(QStringLiteral("WinTitleMatchMode"), 2), 1);
    const qint64 first = automation.bridgeProcessId();
    // Gives the script time to exit after its answer, so that the next call meets a bridge that
    // has already ended.
    QThread::msleep(200);
    EXPECT_EQ(automation.WinExists(QStringLiteral("Eisenbahn.exe"), QString()), 1);
    EXPECT_NE(automation.bridgeProcessId(), first);
    EXPECT_TRUE(processGone(first));
    // The second Opt line was not asked for by the test: the program sends the remembered mode to
    // the new bridge ahead of the waiting request. Without it the new bridge would search titles
    // in its default mode.
    EXPECT_EQ(bridge.requests(),
              (QStringList{QStringLiteral("Opt\tWinTitleMatchMode\t2"), QStringLiteral("Opt\tWinTitleMatchMode\t2"),
                           QStringLiteral("WinExists\tEisenbahn.exe\t")}));
}

// A bridge that does not answer in time is ended; the call reads as a
// missing window, and the next call gets a new bridge.
TEST(WineBridgeAutomation, ABridgeThatHangsIsEndedAndReplaced)
{
    // The request is logged before the script hangs. With exec, sleep takes over the shell's
    // process id, so ending that id ends the sleep as well and leaves no child behind.
    ScriptedBridge bridge(kGreeting, QStringLiteral("IFS= read -r line; printf '%s\\n' \"$line\" >>\"$LOG\"; "
                                                    "exec sleep 60"));
    WineBridgeAutomation automation(bridge.launch());
    // The script sleeps for 60 seconds, so the call below can return earlier only because a time
    // limit ends the wait.
    automation.setTimeouts(5000, 300);
    EXPECT_EQ(automation.unreachable().german(), QString());
    const qint64 first = automation.bridgeProcessId();
    EXPECT_EQ(automation.ControlGetText(QStringLiteral("Gleis"), QString(), QStringLiteral("Edit1")), QString());
    EXPECT_EQ(automation.bridgeProcessId(), 0);
    EXPECT_TRUE(processGone(first));
    // The replacement runs the same script and hangs too, so this call also reads as a missing
    // window. The log then holds each request once: the one that timed out is not sent again to
    // the new bridge.
    EXPECT_EQ(automation.WinExists(QStringLiteral("Gleis"), QString()), 0);
    EXPECT_EQ(bridge.requests(),
              (QStringList{QStringLiteral("ControlGetText\tGleis\t\tEdit1"), QStringLiteral("WinExists\tGleis\t")}));
}

// While the bridge waits for EEP's dialog, the program's window goes on
// painting: here the bridge answers only once the program has let its window
// run (the program then creates the flag file).
TEST(WineBridgeAutomation, TheWindowPaintsWhileTheBridgeWaits)
{
    QTemporaryDir folder;
    const QString flag = QDir(folder.path()).filePath(QStringLiteral("painted"));
    ScriptedBridge bridge(kGreeting, QStringLiteral("while IFS= read -r line; do printf '%s\\n' \"$line\" >>\"$LOG\"; "
                                                    "case \"$line\" in WinWaitActive*) "
                                                    "while [ ! -e '%1' ]; do sleep 0.02; done;; esac; "
                                                    "printf 'ok\\t1\\n'; done")
                                         .arg(flag));
    WineBridgeAutomation automation(bridge.launch());
    automation.setTimeouts(10000, 2000);
    ASSERT_EQ(automation.unreachable().german(), QString());
    int calls = 0;
    // The flag file is the one thing the script waits for, and the first call creates it. If the
    // callback did not run during the wait, no answer would come and the call would not return 1.
    automation.setWhileWaiting([&] {
        if (++calls == 1)
            QFile(flag).open(QIODevice::WriteOnly);
    });
    EXPECT_EQ(automation.WinWaitActive(QString(), QStringLiteral("Pos. X:"), 2), 1);
    EXPECT_GE(calls, 1);
    EXPECT_NE(automation.bridgeProcessId(), 0);
    // The wait is a single request that carries its limit of 2; here the waiting is done in the
    // bridge and not by repeated looks from the program.
    EXPECT_EQ(bridge.requests(), QStringList{QStringLiteral("WinWaitActive\t\tPos. X:\t2")});
}

TEST(WineBridgeAutomation, AnAnswerThatIsNoneReadsAsNothing)
{
    // In order: an error answer, an ok without a field, an ok with one field too many, an unknown
    // escape, and a line that does not begin with ok. Each must give an empty title, and none of
    // them is a ground for ending the process.
    const QString answers[] = {QStringLiteral("error\tunknown operation: WinGetTitle"), QStringLiteral("ok"),
                               QStringLiteral("ok\ta\tb"), QStringLiteral("ok\tbroken\\q"), QStringLiteral("Titel")};
    for (const QString& answer : answers) {
        ScriptedBridge bridge(kGreeting,
                              QStringLiteral("while read -r line; do printf '%s\\n' '%1'; done").arg(answer));
        WineBridgeAutomation automation(bridge.launch());
        EXPECT_EQ(automation.WinGetTitle(QStringLiteral("Gleis"), QString()), QString()) << answer.toStdString();
        // The bridge itself is fine and stays.
        EXPECT_NE(automation.bridgeProcessId(), 0) << answer.toStdString();
    }
}

TEST(WineBridgeAutomation, ReleasingInputStartsNoBridge)
{
    ScriptedBridge bridge(kGreeting, kAnswersOne);
    WineBridgeAutomation automation(bridge.launch());
    // With no bridge running there is no input block to release, so the call does nothing. The log
    // below confirms it: it begins with the 1, and a single 0 follows.
    automation.BlockInput(0);
    EXPECT_EQ(automation.bridgeProcessId(), 0);
    automation.BlockInput(1);
    automation.BlockInput(0);
    EXPECT_EQ(bridge.requests(), (QStringList{QStringLiteral("BlockInput\t1"), QStringLiteral("BlockInput\t0")}));
}

TEST(WineBridgeAutomation, TheBridgeEndsWithIt)
{
    // The first script ends by itself when its input is closed. The second reads no input and
    // ignores TERM, and an ignored signal stays ignored across exec, so the sleep has to be killed
    // by force.
    for (const QString& body : {kAnswersOne, QStringLiteral("trap '' TERM; exec sleep 60")}) {
        ScriptedBridge bridge(kGreeting, body);
        auto automation = std::make_unique<WineBridgeAutomation>(bridge.launch());
        EXPECT_EQ(automation->unreachable().german(), QString());
        // The id has to be read before the automation is destroyed, and unreachable() has to come
        // before that, since it is what starts the bridge.
        const qint64 pid = automation->bridgeProcessId();
        ASSERT_NE(pid, 0);
        automation.reset();
        EXPECT_TRUE(processGone(pid));
    }
}

}  // namespace
#endif
