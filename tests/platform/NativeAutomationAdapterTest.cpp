#include "eep/Automation.h"
#include "platform/NativeAutomationAdapter.h"
#include "platform/SystemEnvironment.h"
#include "platform/win32/WindowAutomation.h"

#include <gtest/gtest.h>

namespace {

#ifndef _WIN32
TEST(SystemEnvironment, WithoutABridgeThereIsNoAutomation)
{
    EXPECT_EQ(SystemEnvironment::openAutomation(), nullptr);
}
#endif

// The native layer's texts are wide strings; the adapter must carry umlauts
// and every argument across unchanged.
class EchoAutomation : public win32::WindowAutomation {
public:
    std::wstring last;
    void WinActivate(const std::wstring& title, const std::wstring& text) override { last = title + L"|" + text; }
    int WinWaitActive(const std::wstring& title, const std::wstring& text, int timeout) override
    {
        last = title + L"|" + text;
        return timeout == 15 ? 1 : 0;
    }
    std::wstring WinGetTitle(const std::wstring& title, const std::wstring& text) override
    {
        return L"Kontaktpunkt für " + title + text;
    }
    int WinExists(const std::wstring& title, const std::wstring&) override { return title == L"Gleis" ? 1 : 0; }
    void BlockInput(int flag) override { last = std::to_wstring(flag); }
    int ControlClick(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                     const std::wstring& button, int clicks) override
    {
        last = title + text + control + button + std::to_wstring(clicks);
        return 1;
    }
    std::wstring ControlCommand(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                                const std::wstring& command, const std::wstring& option) override
    {
        return title + text + control + command + option;
    }
    std::wstring ControlGetText(const std::wstring&, const std::wstring&, const std::wstring& control) override
    {
        return L"Länge " + control;
    }
    int ControlSetText(const std::wstring&, const std::wstring&, const std::wstring&,
                       const std::wstring& newText) override
    {
        last = newText;
        return 1;
    }
    std::wstring ControlGetHandle(const std::wstring&, const std::wstring&, const std::wstring&) override
    {
        return L"000A0B2C";
    }
    int Opt(const std::wstring& option, int value) override { return option == L"WinTitleMatchMode" ? value - 1 : 0; }
    std::int64_t SendControlMessage(std::int32_t handle, std::uint32_t message, std::int64_t wParam,
                                    std::int64_t lParam) override
    {
        return std::int64_t(handle) + message + wParam + lParam;
    }
    void UpdateControl(std::int32_t handle) override { last = std::to_wstring(handle); }
};

TEST(NativeAutomationAdapter, CarriesEveryArgumentAndResult)
{
    auto native = std::make_unique<EchoAutomation>();
    EchoAutomation& echo = *native;
    NativeAutomationAdapter a(std::move(native));

    a.WinActivate(QStringLiteral("Überführung"), QStringLiteral("Pos. X:"));
    EXPECT_EQ(echo.last, L"Überführung|Pos. X:");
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
    EXPECT_EQ(a.SendControlMessage(-16, 0x405, 1, 37), -16 + 0x405 + 1 + 37);
    a.UpdateControl(-16);
    EXPECT_EQ(echo.last, L"-16");
}

}  // namespace
