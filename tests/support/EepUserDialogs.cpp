/*
 * Notes the simulated EEP's input and window state, records the message, then reports it closed.
 */
#include "EepUserDialogs.h"

#include "SimulatedEep.h"

UserDialogs::Answer EepUserDialogs::message(const QString& text, Icon icon, Buttons buttons)
{
    if (onMessage)
        onMessage(text);
    if (m_eep.inputBlocked())
        shownWhileBlocked.append(text);
    // Has to run before messageClosed(), whose script may open a dialog and change this title.
    activeAtMessage.append(m_eep.activeTitle());
    const Answer answer = RecordingDialogs::message(text, icon, buttons);
    m_eep.messageClosed(text);
    return answer;
}

QStringList EepUserDialogs::texts() const
{
    QStringList result;
    for (const Message& m : messages)
        result.append(m.text);
    return result;
}
