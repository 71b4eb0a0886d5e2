/*
 * Checks the text protocol that carries window operations to the bridge and their results back. A
 * request is one line of fields, split by tabs and escaped with backslashes; serve takes it apart,
 * calls the window automation and answers with a line in the same form, "ok" and a result or
 * "error" and a reason. EchoWindowAutomation takes the place of real windows: it answers from its
 * arguments and keeps some calls in `last`, so the tests can see what arrived.
 */
#include "EchoWindowAutomation.h"
#include "platform/win32/BridgeProtocol.h"
#include "platform/win32/BridgeServer.h"

#include <gtest/gtest.h>

namespace {

TEST(BridgeProtocol, FieldsSurviveTheLineWhateverTheyHold)
{
    // The backslash rows hold text that looks like an escape already and must not be read as one.
    // One empty field and three empty fields must stay apart, so the number of fields counts too.
    const std::vector<std::vector<std::string>> cases = {
        {"WinActivate", "EEP - Eisenbahn.exe", ""},
        {"ControlSetText", "Kontaktpunkt für Signal: 0012", "", "Edit1", "Länge\t12,5\r\nzweite Zeile"},
        {"a\\tb", "\\", "\\\\n", "ends with a backslash\\"},
        {""},
        {"", "", ""},
        {"\xF0\x9F\x9A\x82 Dampflok", "Überführung ß"},
    };
    for (const std::vector<std::string>& fields : cases) {
        const std::string line = bridge::joinFields(fields);
        // A message ends with its line, so a raw line break inside a field would cut it in two.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        EXPECT_EQ(bridge::splitFields(line), fields) << line;
    }
}

TEST(BridgeProtocol, ABrokenEscapeIsRefused)
{
    // A backslash with nothing after it, and one before x, 0 or T. The whole line is refused, even
    // where its other fields are sound.
    for (const char* line : {"a\\", "a\\x\tb", "ok\t\\0", "\\T"})
        EXPECT_EQ(bridge::splitFields(line), std::nullopt) << line;
}

TEST(BridgeProtocol, WideStringsCarryEveryCharacter)
{
    // The last text is a single character beyond 16 bits, which takes two units where wchar_t is
    // 16 bits wide, as on Windows.
    const std::string texts[] = {"", "Pos. X:", "Länge + Kurvenradius", "\xE2\x80\x93 \xE2\x82\xAC",
                                 "\xF0\x9F\x9A\x82"};
    for (const std::string& text : texts)
        EXPECT_EQ(bridge::utf8FromWide(bridge::wideFromUtf8(text)), text) << text;
    // A round trip would also pass if both directions shared the same mistake, so one result is
    // compared with a fixed wide string.
    EXPECT_EQ(bridge::wideFromUtf8("Gr\xC3\xBC\xC3\x9F"), L"Grüß");
}

TEST(BridgeProtocol, BrokenUtf8BecomesReplacementCharacters)
{
    // Bad input is replaced, not refused, and each byte of a bad sequence gives a replacement of
    // its own: two for C0 AF, three for the surrogate, four beyond the last code point.
    struct Case {
        std::string bytes;
        std::wstring wide;
    } cases[] = {
        {"a\xFF!", L"a\uFFFD!"},
        {"\xC3", L"\uFFFD"},                                // cut off
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong "/"
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(bridge::wideFromUtf8(c.bytes), c.wide);
}

// The bridge's side: each request reaches the window automation with its
// arguments, and its result comes back in the answer.
TEST(BridgeServer, CarriesEveryOperationAndItsResult)
{
    struct Case {
        std::vector<std::string> request;
        std::vector<std::string> answer;
        // The two message rows expect the sum of their numbers, so a lost sign or a cut value
        // shows: -16 + 1029 + 1 + 37 = 1051. The second takes the lowest 32-bit handle, the
        // highest unsigned message and a value near the lowest of 64 bits.
        std::wstring last;  // what the call left in the automation; unchecked when empty
    } cases[] = {
        {{"WinActivate", "Überführung", "Pos. X:"}, {"ok", ""}, L"Überführung|Pos. X:"},
        {{"WinWaitActive", "", "Startposition", "15"}, {"ok", "1"}, L"|Startposition"},
        {{"WinWaitActive", "", "Startposition", "20"}, {"ok", "0"}, L""},
        {{"WinGetTitle", "Signal", ": 3"}, {"ok", "Kontaktpunkt für Signal: 3"}, L""},
        {{"WinExists", "Gleis", ""}, {"ok", "1"}, L""},
        {{"BlockInput", "1"}, {"ok", ""}, L"1"},
        {{"ControlClick", "t", "x", "Button7", "left", "2"}, {"ok", "1"}, L"txButton7left2"},
        {{"ControlCommand", "a", "b", "ComboBox1", "FindString", "Winkel + Länge"},
         {"ok", "abComboBox1FindStringWinkel + Länge"},
         L""},
        {{"ControlGetText", "", "", "Edit7"}, {"ok", "Länge Edit7"}, L""},
        {{"ControlSetText", "", "", "Edit7", "Verzögerung\tß"}, {"ok", "1"}, L"Verzögerung\tß"},
        {{"ControlGetHandle", "", "", "Edit1"}, {"ok", "000A0B2C"}, L""},
        {{"Opt", "WinTitleMatchMode", "2"}, {"ok", "1"}, L""},
        {{"SendControlMessage", "-16", "1029", "1", "37"}, {"ok", std::to_string(-16 + 0x405 + 1 + 37)}, L""},
        {{"SendControlMessage", "-2147483648", "4294967295", "-9223372036854775807", "0"},
         {"ok", std::to_string(-2147483648LL + 4294967295LL - 9223372036854775807LL)},
         L""},
        {{"UpdateControl", "-16"}, {"ok", ""}, L"-16"},
    };
    for (const Case& c : cases) {
        // A new automation for each row, so that `last` cannot hold a value from the row before.
        EchoWindowAutomation echo;
        const std::string answer = bridge::serve(echo, bridge::joinFields(c.request));
        EXPECT_EQ(bridge::splitFields(answer), c.answer) << c.request[0];
        if (!c.last.empty()) {
            EXPECT_EQ(echo.last, c.last) << c.request[0];
        }
    }
}

TEST(BridgeServer, ARequestItCannotReadGetsAnErrorAndDoesNothing)
{
    // Names, the number of fields and the range of each number are all checked before anything is
    // called.
    const std::string requests[] = {
        "",
        "Shutdown",
        "winexists\tGleis\t",                     // names are exact
        "WinExists\tGleis",                       // an argument short
        "WinExists\tGleis\t\t",                   // one too many
        "BlockInput\tja",                         // not a number
        "BlockInput\t1x",                         // not only a number
        "BlockInput\t",                           // no number
        "BlockInput\t99999999999",                // beyond an int
        "UpdateControl\t2147483648",              // beyond a handle's 32 bits
        "SendControlMessage\t1\t-1\t0\t0",        // a message is unsigned
        "ControlSetText\t\t\tEdit1\tbroken \\q",  // a broken escape
    };
    for (const std::string& request : requests) {
        EchoWindowAutomation echo;
        const std::optional<std::vector<std::string>> answer = bridge::splitFields(bridge::serve(echo, request));
        // The answer is read through the optional and by index below, so both checks must end the
        // test when they fail.
        ASSERT_TRUE(answer) << request;
        ASSERT_EQ(answer->size(), 2u) << request;
        EXPECT_EQ((*answer)[0], "error") << request;
        EXPECT_FALSE((*answer)[1].empty()) << request;
        EXPECT_TRUE(echo.last.empty()) << request;
    }
}

TEST(BridgeServer, GreetsWithItsNameAndProtocolVersion)
{
    // The greeting uses the same field format, so the other side can read it with splitFields. The
    // version is text like every field.
    EXPECT_EQ(bridge::splitFields(bridge::greeting()), (std::vector<std::string>{"trassomat-bridge", "1"}));
}

}  // namespace
