/*
 * Carries window operations to a child process under Wine as lines of text, and blocks until the
 * answer line arrives or time runs out. An operation that reaches the bridge does so through
 * call(), which has ensureRunning() start the process and check its greeting if need be, writes
 * one request and reads one answer. Nothing in a line pairs an answer with its request, so the two
 * must stay strictly in turn. The title match mode outlives a process and is sent again to the
 * next one, while the kept error output belongs to one start.
 */
#include "platform/wine/WineBridgeAutomation.h"

#include "platform/win32/BridgeProtocol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace {

// Wine's loader may print a line or two before the bridge greets; more is
// not needed to tell the user why it failed.
constexpr qsizetype kErrorTailBytes = 4096;
// stop() can spend this twice, once after closing the input and once after the kill, so a hanging
// bridge holds the caller for up to 6 seconds.
constexpr int kStopMs = 3000;
// While it waits for the bridge (Wine starting, EEP's dialog to be opened),
// the program's window paints at least this often.
constexpr int kWaitSliceMs = 40;

// Taking qint64 lets signed and unsigned 32-bit arguments through unchanged: a quint32 of
// 4294967295 is sent as that number, not as -1.
QString field(qint64 number)
{
    return QString::number(number);
}

// A bridge that did not greet as this program's does: none at all, or one
// of another version; what Wine said last tells why.
Failure noGreeting(const std::optional<QString>& greeting, const QString& wineSaid)
{
    QString german = QStringLiteral("trassomat-bridge.exe hat unter Wine nicht geantwortet.");
    QString english = QStringLiteral("trassomat-bridge.exe did not answer under Wine");
    const QLatin1String name(bridge::kGreetingName.data(), qsizetype(bridge::kGreetingName.size()));
    // Only a line that begins with the greeting name counts as a mismatched bridge; any other
    // first line gets the same message as silence.
    if (greeting && greeting->startsWith(name)) {
        german = QStringLiteral("trassomat-bridge.exe passt nicht zu diesem Trassomat (%1).").arg(*greeting);
        english = QStringLiteral("trassomat-bridge.exe does not match this Trassomat (%1)").arg(*greeting);
    }
    if (!wineSaid.isEmpty()) {
        german += QStringLiteral(" Wine meldet: %1").arg(wineSaid);
        english += QStringLiteral("; Wine says: %1").arg(wineSaid);
    }
    return Failure(german, english);
}

}  // namespace

WineBridgeAutomation::Launch WineBridgeAutomation::underWine(const QString& wine, const QString& bridge,
                                                             const QString& prefix, QProcessEnvironment environment)
{
    // Replaces a WINEPREFIX already in the environment, so Wine runs in the same folder that
    // missingPart() checks.
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    if (!environment.contains(QStringLiteral("WINEDEBUG")))
        environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    return Launch{wine, {bridge}, environment, bridge, prefix};
}

WineBridgeAutomation::WineBridgeAutomation(Launch launch) : m_launch(std::move(launch)) {}

WineBridgeAutomation::~WineBridgeAutomation()
{
    // Without this, QProcess's own destructor would kill the bridge at once instead of letting it
    // see the end of its input.
    stop();
}

// The start time is used twice, for the process to start and again for its greeting, so with 60000
// a failing start can take up to two minutes.
void WineBridgeAutomation::setTimeouts(int startMs, int answerMs)
{
    m_startMs = startMs;
    m_answerMs = answerMs;
}

qint64 WineBridgeAutomation::bridgeProcessId() const
{
    // The state is as Qt last saw it; a process that has just died can still count as running here
    // until something waits on it.
    return m_process && m_process->state() == QProcess::Running ? m_process->processId() : 0;
}

Failure WineBridgeAutomation::unreachable()
{
    Failure why;
    return ensureRunning(&why) ? Failure() : why;
}

// Reports the first gap found, in the order program, bridge, prefix; a default Failure means that
// nothing is missing. The two paths are looked up afresh at each start, so a file put in place
// meanwhile is found.
Failure WineBridgeAutomation::missingPart() const
{
    if (m_launch.program.isEmpty())
        return Failure(QStringLiteral("Wine ist nicht installiert (das Programm „wine“ fehlt im Suchpfad). Unter "
                                      "Linux erreicht Trassomat EEP nur, wenn EEP unter Wine läuft."),
                       QStringLiteral("Wine is not installed (no program 'wine' in the search path); on Linux "
                                      "Trassomat reaches EEP only when EEP runs under Wine"));
    const QString bridgeFile = QDir::toNativeSeparators(m_launch.bridge);
    if (!QFileInfo(m_launch.bridge).isFile())
        return Failure(QStringLiteral("Die Datei %1 fehlt. Sie gehört zu Trassomat und wird neben dem Programm "
                                      "installiert.")
                           .arg(bridgeFile),
                       QStringLiteral("%1 is missing; it belongs to Trassomat and is installed beside the program")
                           .arg(bridgeFile));
    const QString prefixFolder = QDir::toNativeSeparators(m_launch.prefix);
    if (!QFileInfo(m_launch.prefix).isDir())
        return Failure(QStringLiteral("Es gibt kein Wine-Präfix unter %1. Trassomat sucht EEP in dem Präfix, das "
                                      "WINEPREFIX nennt, sonst in ~/.wine.")
                           .arg(prefixFolder),
                       QStringLiteral("there is no Wine prefix at %1; Trassomat looks for EEP in the prefix that "
                                      "WINEPREFIX names, else in ~/.wine")
                           .arg(prefixFolder));
    return Failure();
}

bool WineBridgeAutomation::ensureRunning(Failure* why)
{
    // Without an event loop the process learns of its end only when asked:
    // a bridge that died since the last call is noticed here, before a request is lost.
    if (m_process && m_process->state() == QProcess::Running && !m_process->waitForFinished(0))
        return true;
    // Clears away the object of a process that has ended; with none there it does nothing.
    stop();
    const auto fail = [why](Failure failure) {
        if (why)
            *why = std::move(failure);
        return false;
    };
    if (Failure missing = missingPart(); missing.failed())
        return fail(std::move(missing));

    // Keeps the words of an earlier process out of the message about this one.
    m_errorTail.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_launch.program);
    m_process->setArguments(m_launch.arguments);
    m_process->setProcessEnvironment(m_launch.environment);
    m_process->setWorkingDirectory(QFileInfo(m_launch.bridge).absolutePath());
    m_process->start();
    if (!m_process->waitForStarted(m_startMs)) {
        // Must be read before stop(), which destroys the QProcess that holds the text.
        const QString error = m_process->errorString();
        stop();
        return fail(Failure(QStringLiteral("Wine (%1) lässt sich nicht starten: %2").arg(m_launch.program, error),
                            QStringLiteral("Wine (%1) cannot be started: %2").arg(m_launch.program, error)));
    }

    const std::optional<QString> greeting = readLine(m_startMs);
    const QString expected = QString::fromStdString(
        bridge::joinFields({std::string(bridge::kGreetingName), std::string(bridge::kProtocolVersion)}));
    // The whole line must match, name and version alike; a missing greeting (nullopt) also
    // compares unequal.
    if (greeting != expected) {
        const QString wineSaid = lastErrorLine();
        stop(false);
        return fail(noGreeting(greeting, wineSaid));
    }
    // Must follow the reading of the greeting: call() takes the next line as its answer and would
    // otherwise get the greeting instead.
    if (m_matchMode != 1)
        call({QStringLiteral("Opt"), QStringLiteral("WinTitleMatchMode"), QString::number(m_matchMode)});
    return true;
}

void WineBridgeAutomation::stop(bool politely)
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // The end of its input ends the bridge; one that hangs is ended.
        if (politely)
            m_process->closeWriteChannel();
        // The order of the test matters: an impolite stop goes straight to the kill without
        // waiting, as its input was never closed.
        if (!politely || !m_process->waitForFinished(kStopMs)) {
            m_process->kill();
            m_process->waitForFinished(kStopMs);
        }
    }
    m_process.reset();
}

// Needs a live m_process. Keeps the newest bytes: 4000 held and 200 read make 4200, of which the
// first 104 are dropped.
void WineBridgeAutomation::keepErrorOutput()
{
    m_errorTail += m_process->readAllStandardError();
    if (m_errorTail.size() > kErrorTailBytes)
        m_errorTail = m_errorTail.right(kErrorTailBytes);
}

QString WineBridgeAutomation::lastErrorLine() const
{
    // Trimming first keeps a final line end from yielding an empty last line: "a\nb\r\n" gives
    // "b". With nothing written the result is an empty text.
    const QList<QByteArray> lines = m_errorTail.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
}

std::optional<QString> WineBridgeAutomation::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const bool paint = hasWhileWaiting();
    // Tested before the state and the deadline, so a complete line already received is returned
    // even if the bridge has since ended or time is up.
    while (!m_process->canReadLine()) {
        keepErrorOutput();
        if (m_process->state() != QProcess::Running || deadline.hasExpired())
            return std::nullopt;
        const qint64 left = qMax<qint64>(1, deadline.remainingTime());
        // With painting on, 20000 ms left waits 40 and 15 ms left waits 15; with it off, one wait
        // may use all the time left.
        m_process->waitForReadyRead(int(paint ? qMin<qint64>(left, kWaitSliceMs) : left));
        if (paint && !m_process->canReadLine())
            whileWaiting();
    }
    keepErrorOutput();
    QByteArray line = m_process->readLine();
    // canReadLine() has promised a whole line, so the last byte is the newline; a carriage return
    // before it goes too.
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<QString> WineBridgeAutomation::call(const QStringList& fields, int extraMs)
{
    if (!ensureRunning())
        return std::nullopt;
    std::vector<std::string> request;
    request.reserve(size_t(fields.size()));
    for (const QString& f : fields)
        request.push_back(f.toStdString());
    const QByteArray line = QByteArray::fromStdString(bridge::joinFields(request)) + '\n';
    // QProcess only buffers the bytes here; they go out while readLine() waits.
    if (m_process->write(line) != line.size()) {
        stop(false);
        return std::nullopt;
    }
    const std::optional<QString> answer = readLine(m_answerMs + extraMs);
    // The process cannot be kept after a time-out: its late answer would be read as the answer to
    // the next request.
    if (!answer) {
        // Died, or hangs: whatever it was doing is lost, the next call starts a new one.
        stop(false);
        return std::nullopt;
    }
    const std::optional<std::vector<std::string>> parts = bridge::splitFields(answer->toStdString());
    // An answer must be exactly two fields, kOk and the result. Any other line is logged and reads
    // as nullopt, but the bridge stays up, since the exchange is still in step.
    if (parts && parts->size() == 2 && (*parts)[0] == bridge::kOk)
        return QString::fromStdString((*parts)[1]);
    std::fprintf(stderr, "Trassomat: trassomat-bridge.exe refused %s: %s\n", qPrintable(fields.value(0)),
                 qPrintable(*answer));
    return std::nullopt;
}

int WineBridgeAutomation::number(const QStringList& fields, int extraMs)
{
    // No answer, an empty one and one that is not a number all become 0.
    return call(fields, extraMs).value_or(QString()).toInt();
}

void WineBridgeAutomation::WinActivate(const QString& title, const QString& text)
{
    // The result is dropped, yet call() still waits for it, so the next request starts with no
    // answer outstanding.
    call({QStringLiteral("WinActivate"), title, text});
}

int WineBridgeAutomation::WinWaitActive(const QString& title, const QString& text, int timeoutSeconds)
{
    // A wait of 10 seconds with the default answer time gives the bridge 30000 ms; a negative
    // time-out adds nothing.
    return number({QStringLiteral("WinWaitActive"), title, text, field(timeoutSeconds)},
                  qMax(0, timeoutSeconds) * 1000);
}

QString WineBridgeAutomation::WinGetTitle(const QString& title, const QString& text)
{
    // An empty title and a failed call look the same to the caller.
    return call({QStringLiteral("WinGetTitle"), title, text}).value_or(QString());
}

int WineBridgeAutomation::WinExists(const QString& title, const QString& text)
{
    return number({QStringLiteral("WinExists"), title, text});
}

void WineBridgeAutomation::BlockInput(int flag)
{
    // A bridge that is not running blocks nothing, and releasing must not start one.
    if (flag == 0 && !bridgeProcessId())
        return;
    call({QStringLiteral("BlockInput"), field(flag)});
}

int WineBridgeAutomation::ControlClick(const QString& title, const QString& text, const QString& control,
                                       const QString& button, int clicks)
{
    return number({QStringLiteral("ControlClick"), title, text, control, button, field(clicks)});
}

QString WineBridgeAutomation::ControlCommand(const QString& title, const QString& text, const QString& control,
                                             const QString& command, const QString& option)
{
    return call({QStringLiteral("ControlCommand"), title, text, control, command, option}).value_or(QString());
}

QString WineBridgeAutomation::ControlGetText(const QString& title, const QString& text, const QString& control)
{
    return call({QStringLiteral("ControlGetText"), title, text, control}).value_or(QString());
}

int WineBridgeAutomation::ControlSetText(const QString& title, const QString& text, const QString& control,
                                         const QString& newText)
{
    return number({QStringLiteral("ControlSetText"), title, text, control, newText});
}

QString WineBridgeAutomation::ControlGetHandle(const QString& title, const QString& text, const QString& control)
{
    return call({QStringLiteral("ControlGetHandle"), title, text, control}).value_or(QString());
}

int WineBridgeAutomation::Opt(const QString& option, int value)
{
    const bool matchMode = option.compare(QStringLiteral("WinTitleMatchMode"), Qt::CaseInsensitive) == 0;
    const int before = m_matchMode;
    // Sent before m_matchMode changes, so that a bridge started by this very call first gets the
    // old mode. With 2 remembered and 3 asked for, it is set to 2, then to 3.
    const std::optional<QString> previous = call({QStringLiteral("Opt"), option, field(value)});
    // Modes -3 to -1 and 1 to 3 are remembered, even when the call failed, so the next start
    // applies them; 0 or 4 is sent but not kept.
    if (matchMode && value != 0 && qAbs(value) <= 3)
        m_matchMode = value;
    if (previous)
        return previous->toInt();
    // With no answer, the match mode remembered before this call stands in for the previous value;
    // other options give 0.
    return matchMode ? before : 0;
}

qint64 WineBridgeAutomation::SendControlMessage(qint32 handle, quint32 message, qint64 wParam, qint64 lParam)
{
    // Parsed as 64 bits, since a message result can be wider than an int; a failed call gives 0,
    // like a genuine result of 0.
    return call({QStringLiteral("SendControlMessage"), field(handle), field(message), field(wParam), field(lParam)})
        .value_or(QString())
        .toLongLong();
}

void WineBridgeAutomation::UpdateControl(qint32 handle)
{
    call({QStringLiteral("UpdateControl"), field(handle)});
}
