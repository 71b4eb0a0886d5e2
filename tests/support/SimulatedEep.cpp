/*
 * Answers the program's automation calls from a simulated desktop. Each call is logged first, so
 * the record also holds calls that find nothing; then the window is looked up by title and text,
 * or the control by handle, and the action is passed on to it. A missing target gives 0 or an
 * empty string instead of an error. Time passes in WinWaitActive, which hands its condition to the
 * simulated user, whose scripted dialogs can then open and satisfy it.
 */
#include "SimulatedEep.h"

#include <QTimer>

SimulatedEep::SimulatedEep()
{
    m_eepMain = &m_desktop.addMainWindow(eepMainTitle());
    m_eepMain->addLabel(QStringLiteral("Anlage"));
    m_own = &m_desktop.addMainWindow(ownMainTitle());
    m_own->addLabel(QStringLiteral("Gleisverbindung"));
}

SimulatedEep::~SimulatedEep() = default;

SimWindow& SimulatedEep::addDialog(const QString& title)
{
    return m_desktop.addDialog(title, *m_eepMain);
}

void SimulatedEep::messageClosed(const QString& text)
{
    // The script line comes first: a dialog due at once opens and becomes active, and the
    // activation below then takes the focus back. In the other order the dialog would stay in
    // front, and the program would not have to activate it.
    m_user.promptConfirmed(text);
    // The user confirmed the program's message box, so the program's window has the focus.
    m_desktop.activate(m_own);
}

QString SimulatedEep::activeTitle() const
{
    const SimWindow* active = m_desktop.activeWindow();
    return active ? active->title : QString();
}

QStringList SimulatedEep::callsStartingWith(const QString& prefix) const
{
    QStringList result;
    for (const QString& call : m_calls) {
        if (call.startsWith(prefix))
            result.append(call);
    }
    return result;
}

void SimulatedEep::log(const QString& call, const QStringList& arguments)
{
    // The arguments are joined without spaces, so WinExists with title A and an empty text is
    // recorded as "WinExists(A|)". Searches by prefix depend on this form.
    m_calls.append(call + QLatin1Char('(') + arguments.join(QLatin1Char('|')) + QLatin1Char(')'));
}

void SimulatedEep::WinActivate(const QString& title, const QString& text)
{
    log(QStringLiteral("WinActivate"), {title, text});
    if (SimWindow* window = m_desktop.find(title, text))
        m_desktop.activateOrItsDialog(*window);
}

int SimulatedEep::WinWaitActive(const QString& title, const QString& text, int timeoutSeconds)
{
    log(QStringLiteral("WinWaitActive"), {title, text, QString::number(timeoutSeconds)});
    // Whether input was blocked is recorded as it stood when the wait began; the result 0 is
    // replaced once the wait is over.
    Wait wait{title, text, timeoutSeconds, 0, m_blocked};
    // One queued action is used per wait. The zero timer only posts it, so it runs when events are
    // next processed and not inside this call.
    if (!m_duringWait.isEmpty())
        QTimer::singleShot(0, m_duringWait.takeFirst());
    m_waiting = true;
    const bool active = m_user.waitFor(
        timeoutSeconds,
        [&] {
            // The window must be the active one; one that is open behind another does not end the
            // wait.
            const SimWindow* window = m_desktop.activeWindow();
            return window && m_desktop.matches(*window, title, text);
        },
        [this] { whileWaiting(); });
    m_waiting = false;
    wait.result = active ? 1 : 0;
    // Appended after the wait, so a look at the waits from an action running meanwhile does not
    // find this one yet.
    m_waits.append(wait);
    return wait.result;
}

QString SimulatedEep::WinGetTitle(const QString& title, const QString& text)
{
    log(QStringLiteral("WinGetTitle"), {title, text});
    SimWindow* window = m_desktop.find(title, text);
    return window ? window->title : QString();
}

int SimulatedEep::WinExists(const QString& title, const QString& text)
{
    log(QStringLiteral("WinExists"), {title, text});
    return m_desktop.find(title, text) ? 1 : 0;
}

void SimulatedEep::BlockInput(int flag)
{
    log(QStringLiteral("BlockInput"), {QString::number(flag)});
    // The list keeps each flag as passed, repeats included, while the state below keeps just the
    // latest. A flag other than 0 blocks.
    m_blockCalls.append(flag);
    m_blocked = flag != 0;
}

int SimulatedEep::ControlClick(const QString& title, const QString& text, const QString& control, const QString& button,
                               int clicks)
{
    log(QStringLiteral("ControlClick"), {title, text, control, button, QString::number(clicks)});
    SimWindow* window = m_desktop.find(title, text);
    SimControl* target = window ? window->control(control) : nullptr;
    // Only the left button is simulated, in upper or lower case; another button returns 0 without
    // a click.
    if (!target || button.compare(QLatin1String("left"), Qt::CaseInsensitive) != 0)
        return 0;
    // A click can close the window, and the remaining ones are then dropped: two clicks on an ok
    // button confirm the dialog once, and the call still returns 1.
    for (int i = 0; i < clicks && window->isOpen(); ++i)
        window->press(*target);
    return 1;
}

QString SimulatedEep::ControlCommand(const QString& title, const QString& text, const QString& control,
                                     const QString& command, const QString& option)
{
    log(QStringLiteral("ControlCommand"), {title, text, control, command, option});
    SimWindow* window = m_desktop.find(title, text);
    SimControl* c = window ? window->control(control) : nullptr;
    // A missing control gives an empty string, which a caller can tell from the "0" of a box that
    // is not checked.
    if (!c)
        return QString();
    if (command == QLatin1String("IsChecked"))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (command == QLatin1String("Check") || command == QLatin1String("UnCheck")) {
        // The library clicks a box that is not in the wanted state, as a user would.
        const bool wantChecked = command == QLatin1String("Check");
        // Going through press counts as a real click, so a box already in the wanted state is not
        // touched, and neither is a control that is no button.
        if (c->isButton() && c->isChecked() != wantChecked)
            window->press(*c);
        return QString();
    }
    // Other commands are left to the control, which receives the command and its option unchanged.
    return c->listCommand(command, option);
}

QString SimulatedEep::ControlGetText(const QString& title, const QString& text, const QString& control)
{
    log(QStringLiteral("ControlGetText"), {title, text, control});
    SimControl* c = m_desktop.findControl(title, text, control);
    return c ? c->shownText() : QString();
}

int SimulatedEep::ControlSetText(const QString& title, const QString& text, const QString& control,
                                 const QString& newText)
{
    log(QStringLiteral("ControlSetText"), {title, text, control, newText});
    SimControl* c = m_desktop.findControl(title, text, control);
    if (!c)
        return 0;
    c->setText(newText);
    return 1;
}

QString SimulatedEep::ControlGetHandle(const QString& title, const QString& text, const QString& control)
{
    log(QStringLiteral("ControlGetHandle"), {title, text, control});
    SimControl* c = m_desktop.findControl(title, text, control);
    // The unsigned cast keeps a handle with the top bit set at eight digits without a sign. A
    // handle of 0x1A becomes "0000001A".
    return c ? QStringLiteral("%1").arg(quint32(c->handle), 8, 16, QLatin1Char('0')).toUpper() : QString();
}

int SimulatedEep::Opt(const QString& option, int value)
{
    log(QStringLiteral("Opt"), {option, QString::number(value)});
    // Other options are logged and answered with 0, and change nothing.
    if (option != QLatin1String("WinTitleMatchMode"))
        return 0;
    return m_desktop.setMatchMode(value);
}

qint64 SimulatedEep::SendControlMessage(qint32 handle, quint32 message, qint64 wParam, qint64 lParam)
{
    log(QStringLiteral("SendControlMessage"),
        {QString::number(handle), QString::number(message), QString::number(wParam), QString::number(lParam)});
    // The handle alone finds the control, without title or text. wParam is recorded in the log but
    // has no part in the answer.
    SimControl* c = m_desktop.controlByHandle(handle);
    return c ? c->trackBarMessage(message, lParam) : 0;
}

void SimulatedEep::UpdateControl(qint32 handle)
{
    log(QStringLiteral("UpdateControl"), {QString::number(handle)});
    // Nothing is drawn; the count lets a test see that a repaint was asked for.
    if (SimControl* c = m_desktop.controlByHandle(handle))
        ++c->repaints;
}
