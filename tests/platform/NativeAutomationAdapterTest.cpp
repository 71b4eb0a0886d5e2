#include "EchoWindowAutomation.h"
#include "eep/Automation.h"
#include "platform/NativeAutomationAdapter.h"

#include <gtest/gtest.h>

namespace {

TEST(NativeAutomationAdapter, CarriesEveryArgumentAndResult)
{
    auto native = std::make_unique<EchoWindowAutomation>();
    EchoWindowAutomation& echo = *native;
    NativeAutomationAdapter a(std::move(native));

    a.WinActivate(QStringLiteral("Überführung"), QStringLiteral("Pos. X:"));
    EXPECT_EQ(echo.last, L"Überführung|Pos. X:");
    // Only the timeout differs between these two calls, so the different answers show that it
    // reaches the wrapped object.
    EXPECT_EQ(a.WinWaitActive(QString(), QStringLiteral("Startposition"), 15), 1);
    EXPECT_EQ(a.WinWaitActive(QString(), QStringLiteral("Startposition"), 20), 0);
    EXPECT_EQ(a.WinGetTitle(QStringLiteral("Signal"), QStringLiteral(": 3")),
              QStringLiteral("Kontaktpunkt für Signal: 3"));
    EXPECT_EQ(a.WinExists(QStringLiteral("Gleis"), QString()), 1);
    a.BlockInput(1);
    EXPECT_EQ(echo.last, L"1");
    EXPECT_EQ(
        a.ControlClick(QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("Button7"), QStringLiteral("left"), 2),
        1);
    EXPECT_EQ(echo.last, L"txButton7left2");
    EXPECT_EQ(a.ControlCommand(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ComboBox1"),
                               QStringLiteral("FindString"), QStringLiteral("Winkel + Länge")),
              QStringLiteral("abComboBox1FindStringWinkel + Länge"));
    EXPECT_EQ(a.ControlGetText(QString(), QString(), QStringLiteral("Edit7")), QStringLiteral("Länge Edit7"));
    a.ControlSetText(QString(), QString(), QStringLiteral("Edit7"), QStringLiteral("Verzögerung ß"));
    EXPECT_EQ(echo.last, L"Verzögerung ß");
    EXPECT_EQ(a.ControlGetHandle(QString(), QString(), QStringLiteral("Edit1")), QStringLiteral("000A0B2C"));
    EXPECT_EQ(a.Opt(QStringLiteral("WinTitleMatchMode"), 2), 1);
    // The expected sum is -16 + 1029 + 1 + 37 = 1051; a dropped argument or a lost sign would
    // change it.
    EXPECT_EQ(a.SendControlMessage(-16, 0x405, 1, 37), -16 + 0x405 + 1 + 37);
    a.UpdateControl(-16);
    EXPECT_EQ(echo.last, L"-16");
}

// A window that becomes active after the program has looked `after` times.
class LateWindow : public EchoWindowAutomation {
public:
    explicit LateWindow(int after) : m_after(after) {}
    int looks = 0;
    int WinWaitActive(const std::wstring& title, const std::wstring& text, int timeout) override
    {
        last = title + L"|" + text + L"|" + std::to_wstring(timeout);
        // With `after` = 3, looks 1 to 3 return 0 and look 4 returns 1.
        return ++looks > m_after ? 1 : 0;
    }

private:
    int m_after;
};

// While the program waits for EEP's dialog, its window goes on painting
// between the looks at the active window.
TEST(NativeAutomationAdapter, TheWindowPaintsWhileItWaitsForADialog)
{
    auto native = std::make_unique<LateWindow>(3);
    LateWindow& window = *native;
    NativeAutomationAdapter a(std::move(native));
    int paints = 0;
    a.setWhileWaiting([&] { ++paints; });
    EXPECT_EQ(a.WinWaitActive(QString(), QStringLiteral("Pos. X:"), 15), 1);
    EXPECT_EQ(window.looks, 4);
    // Four looks have three gaps between them, and the callback runs once in each gap.
    EXPECT_EQ(paints, 3);
    // The last look carried 0 instead of 15: with a callback set, the adapter does the waiting
    // itself and the window is merely asked for its present state.
    EXPECT_EQ(window.last, L"|Pos. X:|0");

    // No time left: one look, and no wait.
    auto never = std::make_unique<LateWindow>(1000);
    LateWindow& none = *never;
    NativeAutomationAdapter b(std::move(never));
    b.setWhileWaiting([&] { ++paints; });
    EXPECT_EQ(b.WinWaitActive(QString(), QStringLiteral("Pos. X:"), 0), 0);
    EXPECT_EQ(none.looks, 1);
}

}  // namespace
