#pragma once

#include "RecordingDialogs.h"

#include <functional>

class SimulatedEep;

// The user in front of the program and the simulated EEP: records every
// message like RecordingDialogs, and when a message box is closed, acts as
// the simulated EEP's script says (opens a dialog, or does nothing).
class EepUserDialogs : public RecordingDialogs {
public:
    explicit EepUserDialogs(SimulatedEep& eep) : m_eep(eep) {}

    Answer message(const QString& text, Icon icon, Buttons buttons) override;

    // Messages that were shown while the user's input was blocked.
    QStringList shownWhileBlocked;
    // The title of the active window at the moment each message was shown.
    QStringList activeAtMessage;

    // Runs as each message is shown, before it is recorded.
    std::function<void(const QString& text)> onMessage;

    // The texts of all messages, in order.
    QStringList texts() const;

private:
    SimulatedEep& m_eep;
};
