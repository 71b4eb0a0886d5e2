#include "RecordingDialogs.h"
#include "SimulatedEep.h"
#include "eep/EepAutomation.h"

#include <gtest/gtest.h>

namespace {

TEST(EepAutomation, WithoutAnAutomationTheCommandsSayThatEepCannotBeReached)
{
    RecordingDialogs dialogs;
    EXPECT_FALSE(EepAutomation::available(nullptr, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, EepAutomation::unavailableMessage());
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_TRUE(EepAutomation::unavailableMessage().contains(QStringLiteral("EEP")));
}

TEST(EepAutomation, WithAnAutomationNothingIsSaid)
{
    SimulatedEep eep;
    RecordingDialogs dialogs;
    EXPECT_TRUE(EepAutomation::available(&eep, dialogs));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

}  // namespace
