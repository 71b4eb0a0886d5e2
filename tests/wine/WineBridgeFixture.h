#pragma once

#include "FakeEep.h"
#include "RecordingDialogs.h"
#include "SimulatedEep.h"
#include "WineSession.h"
#include "eep/AutoITCopyPaste.h"
#include "eep/EepCommandContext.h"
#include "platform/wine/WineBridgeAutomation.h"

#include <gtest/gtest.h>
#include <QList>
#include <memory>

// The user in front of the program and of EEP under Wine: records every
// message, and opens the scripted dialog in fake-eep.exe when a prompt asks
// for it, before confirming the prompt.
class WineUser : public RecordingDialogs {
public:
    explicit WineUser(std::unique_ptr<FakeEep>& eep) : m_eep(eep) {}

    // Each line is used once, in the order given; nullptr: the user opens nothing.
    void whenPrompted(const QString& prompt, SimWindow* dialog) { m_script.append({prompt, dialog}); }

    Answer message(const QString& text, Icon icon, Buttons buttons) override;
    QStringList texts() const;
    // Dialogs that did not come to the front when opened.
    QStringList notActivated;

private:
    struct Line {
        QString prompt;
        SimWindow* dialog;
    };
    std::unique_ptr<FakeEep>& m_eep;
    QList<Line> m_script;
};

// An EEP command run by the program on Linux through trassomat-bridge.exe
// against fake-eep.exe, in the Wine session of the test run. The dialogs are
// described with the simulated EEP's layouts (`layouts` only holds them).
class WineBridgeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    EepCommandContext command(const EepVersion& version);
    // Of `values` by control, those of the controls `table` names.
    static QMap<QString, QString> tableValues(const AutoITCopyPaste& table, const QMap<QString, QString>& values);

    WineSession session;
    SimulatedEep layouts;
    std::unique_ptr<FakeEep> eep;
    std::unique_ptr<WineBridgeAutomation> automation;
    WineUser user{eep};
    bool topmost = true;
    QList<bool> topmostCalls;
    Topmost topmostSwitch;
};
