/*
 * Forwards the calls of the Qt-facing Automation interface to the win32::WindowAutomation it owns.
 * QString arguments become wide strings on the way in, wide results become QString on the way out,
 * and numbers pass unchanged. Only WinWaitActive adds behaviour of its own: when something is to
 * run while waiting, it polls instead of handing the whole wait to the library.
 */
#include "platform/NativeAutomationAdapter.h"

#include "platform/win32/WindowAutomation.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// How long a wait sleeps between two looks at the active window when the
// program's window is to keep painting meanwhile.
constexpr int kWaitSliceMs = 40;

std::wstring w(const QString& text)
{
    return text.toStdWString();
}

QString q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

}  // namespace

// Takes sole ownership. The calls below use m_native without a check, so it must not be null.
NativeAutomationAdapter::NativeAutomationAdapter(std::unique_ptr<win32::WindowAutomation> native)
    : m_native(std::move(native))
{
}

// Defined here because deleting the unique_ptr's object needs the complete WindowAutomation, which
// the header only forward-declares.
NativeAutomationAdapter::~NativeAutomationAdapter() = default;

void NativeAutomationAdapter::WinActivate(const QString& title, const QString& text)
{
    m_native->WinActivate(w(title), w(text));
}

int NativeAutomationAdapter::WinWaitActive(const QString& title, const QString& text, int timeoutSeconds)
{
    // With nothing to run meanwhile, one call covers the whole timeout and its result is returned
    // as it is.
    if (!hasWhileWaiting())
        return m_native->WinWaitActive(w(title), w(text), timeoutSeconds);
    // The library's wait would hold the thread for the whole time: look at
    // the active window in short steps, letting the window paint in between.
    const QDeadlineTimer deadline(qint64(qMax(0, timeoutSeconds)) * 1000);
    // The look comes before the deadline check, so a timeout of zero or less still gets one look,
    // and a window that became active during the last sleep is still found.
    for (;;) {
        if (m_native->WinWaitActive(w(title), w(text), 0))
            return 1;
        if (deadline.hasExpired())
            return 0;
        // Time spent here counts against the deadline too.
        whileWaiting();
        // With 100 ms left this sleeps 40, with 15 left it sleeps 15. If the deadline passed
        // meanwhile it sleeps 1 ms, and the loop takes one last look.
        QThread::msleep(ulong(qMin<qint64>(kWaitSliceMs, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

QString NativeAutomationAdapter::WinGetTitle(const QString& title, const QString& text)
{
    return q(m_native->WinGetTitle(w(title), w(text)));
}

int NativeAutomationAdapter::WinExists(const QString& title, const QString& text)
{
    return m_native->WinExists(w(title), w(text));
}

void NativeAutomationAdapter::BlockInput(int flag)
{
    m_native->BlockInput(flag);
}

int NativeAutomationAdapter::ControlClick(const QString& title, const QString& text, const QString& control,
                                          const QString& button, int clicks)
{
    return m_native->ControlClick(w(title), w(text), w(control), w(button), clicks);
}

QString NativeAutomationAdapter::ControlCommand(const QString& title, const QString& text, const QString& control,
                                                const QString& command, const QString& option)
{
    return q(m_native->ControlCommand(w(title), w(text), w(control), w(command), w(option)));
}

QString NativeAutomationAdapter::ControlGetText(const QString& title, const QString& text, const QString& control)
{
    return q(m_native->ControlGetText(w(title), w(text), w(control)));
}

int NativeAutomationAdapter::ControlSetText(const QString& title, const QString& text, const QString& control,
                                            const QString& newText)
{
    return m_native->ControlSetText(w(title), w(text), w(control), w(newText));
}

QString NativeAutomationAdapter::ControlGetHandle(const QString& title, const QString& text, const QString& control)
{
    return q(m_native->ControlGetHandle(w(title), w(text), w(control)));
}

int NativeAutomationAdapter::Opt(const QString& option, int value)
{
    return m_native->Opt(w(option), value);
}

qint64 NativeAutomationAdapter::SendControlMessage(qint32 handle, quint32 message, qint64 wParam, qint64 lParam)
{
    return m_native->SendControlMessage(handle, message, wParam, lParam);
}

void NativeAutomationAdapter::UpdateControl(qint32 handle)
{
    m_native->UpdateControl(handle);
}
