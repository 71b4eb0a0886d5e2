/*
 * Checks the guard for commands that need EEP: without an automation it returns a failure and
 * shows the German text as an error message, and with one it stays silent.
 */
#include "RecordingDialogs.h"
#include "SimulatedEep.h"
#include "eep/EepAutomation.h"

#include <gtest/gtest.h>

namespace {

TEST(EepAutomation, WithoutAnAutomationTheCommandsSayThatEepCannotBeReached)
{
    RecordingDialogs dialogs;
    const Failure refusal = EepAutomation::refuseUnreachable(nullptr, dialogs);
    EXPECT_EQ(refusal.german(), EepAutomation::unavailableMessage());
    EXPECT_EQ(refusal.english(), "EEP cannot be reached from Trassomat: this system gives no access to EEP's windows");
    // Exactly one message is expected, and the assertion protects the access to messages[0].
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, EepAutomation::unavailableMessage());
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_TRUE(EepAutomation::unavailableMessage().contains(QStringLiteral("EEP")));
}

TEST(EepAutomation, WithAnAutomationNothingIsSaid)
{
    SimulatedEep eep;
    RecordingDialogs dialogs;
    EXPECT_FALSE(EepAutomation::refuseUnreachable(&eep, dialogs).failed());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

}  // namespace
